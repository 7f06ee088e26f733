#pragma once

// What lies behind a child window, painted into a device context: how a transparent window
// shows its parent and the siblings below it without relying on the order in which the system
// paints them.

#include "foundation/windows/win32/win32api.h"

namespace zanvik::win32 {

// Paints into dc (whose origin is the child's top-left corner) the parent's client area and
// every visible sibling below the child in the stacking order, where they meet the child.
void paintBehind(HWND child, HDC dc);

// Invalidates the window's rectangle in its parent and every sibling over it, so that windows
// that show it through (transparent labels) are painted again with it.
void repaintWithOverlaps(HWND window);

} // namespace zanvik::win32
