#pragma once

// One turn of the layer's message loops (the main loop, a modal window's loop and
// processPendingEvents): take one message and handle it as the system's loop would, after the
// layer's own keyboard rules, noting where the left button went down.

#include "foundation/windows/win32/win32api.h"

namespace zanvik {
class LayerState;
}

namespace zanvik::win32 {

enum class Waiting { No, UntilOne };
enum class Pumped {
    Handled,
    Empty, // nothing was waiting (Waiting::No only)
    Quit,  // the quit message came; it is left for the outer loops
};

Pumped pumpMessage(LayerState& layer, Waiting waiting);

} // namespace zanvik::win32
