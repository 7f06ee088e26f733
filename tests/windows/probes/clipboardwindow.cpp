// The Wine harness's own test program: a window captioned "剪贴板测试" with a list box of two
// entries and a button "复制图片" (text in code page 936, as the program's own windows write
// theirs). Selecting an entry prints "selected N"; the button puts a 40 × 30 bitmap on the
// clipboard as CF_BITMAP (left half red, right half blue) and prints "copied". Esc or closing
// the window ends it with exit code 0. Each line is flushed at once, for the test that reads it.
#include <cstdio>
#include <windows.h>

namespace {

constexpr const char* caption = "\xBC\xF4\xCC\xF9\xB0\xE5\xB2\xE2\xCA\xD4"; // 剪贴板测试
constexpr const char* buttonText = "\xB8\xB4\xD6\xC6\xCD\xBC\xC6\xAC";      // 复制图片
constexpr const char* entries[] = {"\xB5\xDA\xD2\xBB\xD5\xC5",              // 第一张
                                   "\xB5\xDA\xB6\xFE\xD5\xC5"};             // 第二张
constexpr int listId = 1;
constexpr int buttonId = 2;
constexpr int bitmapWidth = 40;
constexpr int bitmapHeight = 30;

bool copyBitmap(HWND owner) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, bitmapWidth, bitmapHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT left{0, 0, bitmapWidth / 2, bitmapHeight};
    const RECT right{bitmapWidth / 2, 0, bitmapWidth, bitmapHeight};
    FillRect(memory, &left, red);
    FillRect(memory, &right, blue);
    DeleteObject(red);
    DeleteObject(blue);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!OpenClipboard(owner)) {
        DeleteObject(bitmap);
        return false;
    }
    EmptyClipboard();
    // The clipboard owns the bitmap once it takes it.
    const bool taken = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    if (!taken) {
        DeleteObject(bitmap);
    }
    return taken;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == buttonId && HIWORD(wParam) == BN_CLICKED) {
            std::puts(copyBitmap(window) ? "copied" : "copy failed");
        } else if (LOWORD(wParam) == listId && HIWORD(wParam) == LBN_SELCHANGE) {
            const auto index = SendMessageA(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0);
            std::printf("selected %d\n", static_cast<int>(index));
        }
        std::fflush(stdout);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int main() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "ZanvikClipboardProbe";
    if (!RegisterClassA(&windowClass)) {
        return 1;
    }
    HWND window = CreateWindowA(windowClass.lpszClassName, caption,
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 320,
                                240, nullptr, nullptr, instance, nullptr);
    HWND list =
        CreateWindowA("LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 10, 10,
                      200, 100, window, reinterpret_cast<HMENU>(listId), instance, nullptr);
    CreateWindowA("BUTTON", buttonText, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 130, 120, 30,
                  window, reinterpret_cast<HMENU>(buttonId), instance, nullptr);
    if (window == nullptr || list == nullptr) {
        return 1;
    }
    for (const char* entry : entries) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            DestroyWindow(window);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    std::puts("ended");
    return 0;
}
