#pragma once

// The keys that a window of the layer takes before its focused control: Tab and Shift+Tab walk
// the tab stops in stored order, Esc asks the window to close as its close button does (when its
// definition says so and the focused control does not want the key), and Alt with a letter
// presses the button whose caption marks that letter with "&".

#include "foundation/windows/win32/win32api.h"

namespace zanvik {
class LayerState;
}

namespace zanvik::win32 {

// True when the message was taken (the caller neither translates nor dispatches it).
bool takeWindowKey(LayerState& layer, const MSG& message);

} // namespace zanvik::win32
