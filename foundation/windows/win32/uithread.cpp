/*
 * Hands routines to the UI thread through the current layer's message window. With no layer,
 * posting drops the routine and running returns false.
 */
#include "foundation/windows/uithread.h"

#include "foundation/windows/win32/currentlayer.h"
#include "foundation/windows/win32/layerstate.h"

#include <utility>

namespace zanvik {

void postToUiThread(std::function<void()> routine) {
    WindowLayer* current = win32::currentLayer();
    if (current == nullptr) {
        return;
    }
    LayerState& state = current->state();
    // The state is checked when the routine runs, not when it is posted. A routine that arrives
    // after the program ended is dropped, and so is an empty one.
    state.messages().post([&state, routine = std::move(routine)] {
        if (!state.ended() && routine) {
            routine();
        }
    });
}

bool runOnUiThread(const std::function<void()>& routine) {
    WindowLayer* current = win32::currentLayer();
    if (current == nullptr) {
        return false;
    }
    return current->state().messages().runOnUiThread(routine);
}

} // namespace zanvik
