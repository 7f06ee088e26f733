// Keeps Wine's desktop up for a test run: a program with one window that is never shown. Wine
// closes a desktop (and ends its explorer.exe) about a second after the last program that uses
// it ends, and starts it again for the next; a program that starts while the desktop is being
// closed gets no windows (error 1400). The window tests run one program after another, so they
// keep this one running beside them. It ends when the run's clean-up ends the prefix's
// programs, or by itself after an hour.
#include <windows.h>

int main() {
    HWND window = CreateWindowExA(0, "STATIC", "desktop keeper", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        return 1;
    }
    constexpr UINT anHour = 60 * 60 * 1000;
    SetTimer(nullptr, 0, anHour, nullptr);
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) {
            break;
        }
        DispatchMessageA(&message);
    }
    DestroyWindow(window);
    return 0;
}
