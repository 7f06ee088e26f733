/*
 * Takes one message, waiting for it or not, and offers it to the layer's keyboard rules before the
 * usual translate and dispatch.
 */
#include "foundation/windows/win32/messagepump.h"

#include "foundation/windows/win32/keyboardrules.h"
#include "foundation/windows/win32/layerstate.h"

namespace zanvik::win32 {

Pumped pumpMessage(LayerState& layer, Waiting waiting) {
    MSG message{};
    if (waiting == Waiting::UntilOne) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) {
            return Pumped::Quit; // no queue to wait on: nothing more will come
        }
        // GetMessageA consumes WM_QUIT, so it is posted again with the same exit code for the
        // outer loops to see.
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return Pumped::Quit;
        }
    } else {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == 0) {
            return Pumped::Empty;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return Pumped::Quit;
        }
    }
    // Client and non-client presses are both noted, before any handling, so a move loop started by
    // this press finds its anchor.
    if (message.message == WM_LBUTTONDOWN || message.message == WM_NCLBUTTONDOWN) {
        layer.recordLeftPress(message.pt);
    }
    // A message the keyboard rules take is neither translated nor dispatched.
    if (takeWindowKey(layer, message)) {
        return Pumped::Handled;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return Pumped::Handled;
}

} // namespace zanvik::win32
