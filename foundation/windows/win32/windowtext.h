#pragma once

// The text of a system window as a Text, in the ANSI code page (936), as the system gives it.

#include "foundation/values/text.h"
#include "foundation/windows/win32/win32api.h"

namespace zanvik::win32 {

Text windowText(HWND window);

} // namespace zanvik::win32
