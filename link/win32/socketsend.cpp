#include "link/socketsend.h"

#include <algorithm>
#include <climits>
#include <winsock2.h>

namespace zanvik::link {

// Windows raises no signal for a closed connection, so send needs no flag for that.
SendAttempt sendSome(SocketDescriptor fd, std::span<const std::uint8_t> bytes) {
    const int count = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int sent =
        ::send(static_cast<SOCKET>(fd), reinterpret_cast<const char*>(bytes.data()), count, 0);
    if (sent > 0) {
        return {.taken = static_cast<std::size_t>(sent)};
    }
    if (sent == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK || error == WSAEINTR) {
            return {};
        }
    }
    return {.failed = true};
}

void shutdownBoth(SocketDescriptor fd) {
    ::shutdown(static_cast<SOCKET>(fd), SD_BOTH);
}

} // namespace zanvik::link
