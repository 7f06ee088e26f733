/*
 * Polls the socket for writability in a loop that works out the time left on each pass.
 */
#include "link/socketwait.h"

#include <cerrno>
#include <poll.h>

namespace zanvik::link {

bool waitWritable(SocketDescriptor fd, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    for (;;) {
        // Truncated to milliseconds, less than one millisecond left counts as expired, so poll is
        // never given a zero wait, which returns at once, or a negative one, which never times
        // out.
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        // A return of 0 means the time ran out; the next pass finds no time left and gives false.
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace zanvik::link
