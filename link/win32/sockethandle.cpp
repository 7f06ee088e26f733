/*
 * Windows side of SocketHandle: a move leaves the source at -1, so only one handle ever closes a
 * given socket.
 */
#include "link/sockethandle.h"

#include <utility>
#include <winsock2.h>

namespace zanvik::link {

SocketHandle::SocketHandle(SocketHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// The descriptor is set to -1 before closesocket runs, so a second reset, or the destructor after
// one, does nothing.
void SocketHandle::reset() {
    if (fd_ >= 0) {
        ::closesocket(static_cast<SOCKET>(std::exchange(fd_, -1)));
    }
}

} // namespace zanvik::link
