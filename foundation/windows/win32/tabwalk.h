#pragma once

// The Tab key's walk through a window's tab stops, in the stored order of their rows (the
// system's dialog walk would follow the stacking order instead).

#include "foundation/windows/win32/win32api.h"

namespace zanvik {
class Window;
}

namespace zanvik::win32 {

// The tab stop after (or, backwards, before) the control whose window is from or holds it,
// going round; the first (last) one when from is no tab stop. Only controls that are shown and
// enabled, within shown and enabled containers, count. Null when there is none.
HWND nextTabStop(const Window& window, HWND from, bool backwards);

} // namespace zanvik::win32
