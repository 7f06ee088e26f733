#pragma once

#include <windows.h>

namespace zanvik::testing {

// A window of the test filled with one colour: a top-level popup, or a child of another.
// Destroyed with the object.
class ColourWindow final {
public:
    ColourWindow(HWND parent, RECT place, COLORREF colour);
    ~ColourWindow();
    ColourWindow(const ColourWindow&) = delete;
    ColourWindow& operator=(const ColourWindow&) = delete;
    HWND get() const { return window_; }

private:
    HBRUSH brush_;
    HWND window_;
};

// Handles what waits for this thread (painting first of all), a bounded number of times.
void handlePendingMessages();

} // namespace zanvik::testing
