/*
 * POSIX side of the sending calls: MSG_NOSIGNAL turns a send on a connection the peer closed into
 * an error instead of a SIGPIPE.
 */
#include "link/socketsend.h"

#include <cerrno>
#include <sys/socket.h>

namespace zanvik::link {

SendAttempt sendSome(SocketDescriptor fd, std::span<const std::uint8_t> bytes) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
        return {.taken = static_cast<std::size_t>(sent)};
    }
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return {};
    }
    // A return of 0, or any error other than the three waits, counts as failed.
    return {.failed = true};
}

void shutdownBoth(SocketDescriptor fd) {
    ::shutdown(fd, SHUT_RDWR);
}

} // namespace zanvik::link
