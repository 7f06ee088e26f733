#pragma once

#include "foundation/values/bytebuffer.h"

#include <windows.h>

namespace zanvik::services {

// What the window shows on screen inside its whole rectangle (GetWindowRect: border and
// non-client area included), at the moment of the call, with whatever other windows of the same
// top-level window lie above it there: read from the screen with GetWindowDC, BitBlt and
// GetDIBits, as a 24-bit bottom-up BMP file (bmpfile.h) of the rectangle's size, whatever the
// display's colour depth. Empty when the handle is no live window, the rectangle is empty, or a
// system call fails.
ByteBuffer captureNativeWindow(HWND window);

} // namespace zanvik::services
