#include "foundation/windows/socketnotice.h"

#include "foundation/windows/win32/currentlayer.h"
#include "foundation/windows/win32/layerstate.h"

#include <utility>

namespace zanvik {

// Winsock's asynchronous selection for reads and the peer's close, delivered to the layer's
// message window. It makes the socket non-blocking, as Winsock documents.
struct SocketNotice::Native {
    win32::MessageWindow& messages;
    SOCKET socket;
    bool on = false;
};

SocketNotice::SocketNotice(SocketNumber socket, std::function<void()> onReadableOrClosed)
    : native_(std::make_unique<Native>(
          Native{WindowLayer::instance().state().messages(), static_cast<SOCKET>(socket), false})) {
    native_->on = native_->messages.addSocket(native_->socket, std::move(onReadableOrClosed));
}

SocketNotice::~SocketNotice() {
    switchOff();
}

void SocketNotice::switchOff() {
    if (native_->on) {
        native_->messages.removeSocket(native_->socket);
        native_->on = false;
    }
}

bool SocketNotice::deliverable() {
    WindowLayer* current = win32::currentLayer();
    return current != nullptr && current->state().uiThread() == GetCurrentThreadId();
}

} // namespace zanvik
