/*
 * Makes solid-colour windows for tests and pumps the thread's messages so that they get painted.
 * The constructor registers the class once, creates a popup or child window, stores the window's
 * own brush in its user data and forces a paint. The window procedure reads that brush back on
 * each background erase. The destructor destroys the window before deleting the brush it paints
 * with.
 */
#include "tests/foundation/services/win32/desktopwindows.h"

namespace zanvik::testing {

namespace {

constexpr const char* className = "ZanvikTestColour";

// The window class paints the window's background brush, which each window sets for itself.
LRESULT CALLBACK colourWindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_ERASEBKGND) {
        RECT area{};
        ::GetClientRect(window, &area);
        ::FillRect(reinterpret_cast<HDC>(w), &area,
                   reinterpret_cast<HBRUSH>(::GetWindowLongPtrA(window, GWLP_USERDATA)));
        return 1;
    }
    return ::DefWindowProcA(window, message, w, l);
}

void registerClassOnce() {
    // The static's initializer runs once per process, and a failed registration is not retried.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = colourWindowProcedure;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className;
        return ::RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
}

} // namespace

ColourWindow::ColourWindow(HWND parent, RECT place, COLORREF colour)
    : brush_(::CreateSolidBrush(colour)) {
    registerClassOnce();
    // E.g. place {10, 20, 110, 70} gives a 100 by 50 window at (10, 20).
    const DWORD style = parent == nullptr ? WS_POPUP | WS_VISIBLE : WS_CHILD | WS_VISIBLE;
    window_ = ::CreateWindowExA(0, className, "", style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(brush_));
    ::InvalidateRect(window_, nullptr, TRUE);
    ::UpdateWindow(window_);
}

ColourWindow::~ColourWindow() {
    ::DestroyWindow(window_);
    ::DeleteObject(brush_);
}

void handlePendingMessages() {
    MSG message{};
    for (int round = 0; round < 1000 && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0;
         ++round) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

} // namespace zanvik::testing
