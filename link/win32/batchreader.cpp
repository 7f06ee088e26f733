#include "link/batchreader.h"

#include "link/linklimits.h"

#include <algorithm>
#include <climits>
#include <vector>
#include <winsock2.h>

namespace zanvik::link {

Batch readAvailable(SocketDescriptor fd, std::size_t limit) {
    Batch batch;
    const auto socket = static_cast<SOCKET>(fd);
    u_long readable = 0;
    if (::ioctlsocket(socket, FIONREAD, &readable) != 0) {
        return batch;
    }
    std::vector<std::uint8_t> taken;
    std::size_t want = std::max<std::size_t>(1, readable);
    // Each pass reads at least one byte or ends the loop, and the total is capped by limit.
    while (taken.size() < limit) {
        want = std::min({want, limit - taken.size(), std::size_t{INT_MAX}});
        const std::size_t before = taken.size();
        taken.resize(before + want);
        const int got = ::recv(socket, reinterpret_cast<char*>(taken.data() + before),
                               static_cast<int>(want), 0);
        taken.resize(before + static_cast<std::size_t>(std::max(got, 0)));
        if (got == 0) {
            batch.peerClosed = true;
            break;
        }
        if (got == SOCKET_ERROR) {
            // Nothing more readable now (the socket is non-blocking, as WSAAsyncSelect makes
            // it); every other error means the connection is gone.
            const int error = ::WSAGetLastError();
            batch.peerClosed = error != WSAEWOULDBLOCK && error != WSAEINTR;
            break;
        }
        want = readPieceSize;
    }
    batch.bytes = ByteBuffer(taken);
    return batch;
}

} // namespace zanvik::link
