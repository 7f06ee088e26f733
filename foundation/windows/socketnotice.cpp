#include "foundation/windows/socketnotice.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <utility>

namespace zanvik {

struct SocketNotice::Native {
    explicit Native(SocketNumber socket) : notifier(socket, QSocketNotifier::Read) {}
    QSocketNotifier notifier;
};

SocketNotice::SocketNotice(SocketNumber socket, std::function<void()> onReadableOrClosed)
    : native_(std::make_unique<Native>(socket)) {
    // Deleting the notifier from inside its own activation is safe: QSocketNotifier checks that
    // it still exists after emitting.
    QObject::connect(&native_->notifier, &QSocketNotifier::activated, &native_->notifier,
                     [routine = std::move(onReadableOrClosed)] { routine(); });
}

SocketNotice::~SocketNotice() = default;

void SocketNotice::switchOff() {
    native_->notifier.setEnabled(false);
}

bool SocketNotice::deliverable() {
    return QAbstractEventDispatcher::instance() != nullptr;
}

} // namespace zanvik
