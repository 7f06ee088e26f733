#pragma once

// What every control window of the layer does beside its class's own behaviour: the row's mouse
// cursor, the mouse events of picture boxes and transparent labels (their handlers run just after
// the system has finished with the mouse message, posted), and, for containers, the notices of
// the controls inside them.

#include "foundation/windows/win32/win32api.h"

namespace zanvik {
class Control;
}

namespace zanvik::win32 {

// From the control's creation until its window goes or forgetControlEvents.
void watchControlEvents(Control& control);
void forgetControlEvents(const Control& control);

} // namespace zanvik::win32
