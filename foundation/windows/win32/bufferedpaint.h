#pragma once

// WM_PAINT through an off-screen bitmap, so that a window that fills and then draws over its
// area never shows the half-drawn state.

#include "foundation/windows/win32/win32api.h"

#include <functional>

namespace zanvik::win32 {

// Begins and ends the paint of the window; draw paints the whole client area into the DC given
// (origin at the client's top-left corner), which is then copied to the window in one piece.
void paintBuffered(HWND window, const std::function<void(HDC)>& draw);

} // namespace zanvik::win32
