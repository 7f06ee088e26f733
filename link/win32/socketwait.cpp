#include "link/socketwait.h"

#include <winsock2.h>

namespace zanvik::link {

// select() rather than WSAPoll: WSAPoll does not report a failed connect on every Windows
// version, select reports it in the exception set.
bool waitWritable(SocketDescriptor fd, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    const auto socket = static_cast<SOCKET>(fd);
    for (;;) {
        const auto left = duration_cast<microseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(socket, &writable);
        FD_SET(socket, &failed);
        timeval wait{};
        wait.tv_sec = static_cast<long>(left.count() / 1000000);
        wait.tv_usec = static_cast<long>(left.count() % 1000000);
        const int ready = ::select(0, nullptr, &writable, &failed, &wait);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && ::WSAGetLastError() != WSAEINTR) {
            return false;
        }
    }
}

} // namespace zanvik::link
