/*
 * Shared helpers for the Win32 layer tests. They give the process's window layer, a pump that
 * handles messages until a condition holds, a way to open a modeless window once and reuse it, and
 * mouse and key input injected through SendInput. pumpUntil alternates processPendingEvents with a
 * short wait on the thread's queue. Work that other threads or timers send in gets handled between
 * checks.
 */
#include "tests/foundation/windows/win32/win32testing.h"

#include <thread>

namespace zanvik::testing {

WindowLayer& layer() {
    return WindowLayer::instance();
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Bounded in count as well: a clock that stood still could not hold the loop.
    constexpr int mostTurns = 20000;
    for (int turn = 0; turn < mostTurns; ++turn) {
        processPendingEvents();
        // The condition is checked before the deadline. A condition that holds on the turn the
        // time runs out still counts as met.
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Sleeps up to 5 ms, or less if any message arrives, instead of spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return condition();
}

Window& openModeless(const WindowDefinition& definition) {
    // openWindow gives null when no window of this definition is open. Only then is one loaded, so
    // repeated calls reuse it.
    if (Window* open = openWindow(definition)) {
        return *open;
    }
    loadWindow(definition, Modality::Modeless);
    return *openWindow(definition);
}

namespace {

// Absolute mouse coordinates run from 0 to 65535 over the primary screen.
LONG absolute(LONG pixel, int extent) {
    // Widened so pixel times 65535 cannot overflow a LONG, and divided by extent minus 1 so the
    // last pixel maps to 65535. For extent 1920: pixel 1919 gives 65535, and pixel 960 gives
    // (62913600 + 960) / 1919 = 32785. An extent of 0 or 1 divides by 1.
    return static_cast<LONG>((static_cast<long long>(pixel) * 65535 + extent / 2) /
                             (extent > 1 ? extent - 1 : 1));
}

void sendMouse(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = absolute(screen.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = absolute(screen.y, GetSystemMetrics(SM_CYSCREEN));
    // MOVE is always set, so the pointer goes to the point in the same input as any button change.
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
}

} // namespace

void sendLeftButton(POINT screen, bool down) {
    sendMouse(screen, down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

void sendMouseMove(POINT screen) {
    sendMouse(screen, 0);
}

void sendKey(WORD virtualKey) {
    // Down and up go into one SendInput call, so the pair enters the input queue together.
    INPUT inputs[2]{};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = virtualKey;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

POINT screenCentreOf(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    // Integer halves: left 100 and right 301 give 200.
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

} // namespace zanvik::testing
