/*
 * Turns socket readiness into arrivals the way the header describes. next() polls until the
 * deadline, sleeps the optional seeded pause, and sizes the first read by FIONREAD. It then drains
 * the socket 1024 bytes at a time without blocking. The closed_ flag carries a peer close across
 * calls, so bytes read together with a close come back as one arrival, and the close itself comes
 * on the following call.
 */
#include "tests/realpath/refclient/arrivalreader.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>

namespace zanvik::realpath {
namespace {

// The size of every read after the first.
constexpr std::size_t laterReadSize = 1024;

} // namespace

ArrivalReader::ArrivalReader(int fd, ReadPause pause, std::uint64_t seed)
    : fd_(fd), pause_(pause), random_(seed) {}

ArrivalReader::Result ArrivalReader::next(std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    if (closed_) {
        return {Outcome::closed, {}};
    }
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) {
            return {Outcome::timedOut, {}};
        }
        pollfd readable{fd_, POLLIN, 0};
        // The remaining time is truncated to whole milliseconds, so the added 1 keeps poll from
        // returning at once when less than a millisecond is left. With 0.4 ms left it waits 1 ms,
        // and the next pass sees a negative time and times out.
        const int ready = poll(&readable, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR) {
            return {Outcome::failed, {}};
        }
        // An interrupted wait or a poll timeout goes back to the deadline check rather than ending
        // the call.
        if (ready <= 0) {
            continue;
        }
        // Sleeping after readiness and before FIONREAD lets bytes that land during the pause join
        // this arrival.
        if (pause_.high.count() > 0) {
            const auto pause = pause_.low == pause_.high
                                   ? pause_.low
                                   : std::chrono::microseconds(std::uniform_int_distribution<long>(
                                         static_cast<long>(pause_.low.count()),
                                         static_cast<long>(pause_.high.count()))(random_));
            std::this_thread::sleep_for(pause);
        }
        int readableCount = 0;
        if (ioctl(fd_, FIONREAD, &readableCount) != 0) {
            continue; // the notice is dropped, as the link drops it
        }
        std::string bytes;
        // At least one byte is asked for, so a readable socket with nothing queued still reaches
        // recv and sees a close as a zero return.
        std::string buffer(static_cast<std::size_t>(std::max(readableCount, 1)), '\0');
        bool peerClosed = false;
        for (;;) {
            const ssize_t count = recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (count > 0) {
                bytes.append(buffer.data(), static_cast<std::size_t>(count));
                buffer.resize(laterReadSize);
                continue;
            }
            if (count == 0) {
                peerClosed = true;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                peerClosed = errno != EINTR; // a reset ends the connection like a close
            }
            break;
        }
        if (peerClosed) {
            // Bytes read before the close are delivered first; the next call reports the close.
            closed_ = true;
            if (bytes.empty()) {
                return {Outcome::closed, {}};
            }
        }
        // A notice whose first recv gave EAGAIN or EINTR read nothing and yields no arrival; the
        // loop waits for the next notice.
        if (!bytes.empty()) {
            return {Outcome::arrival, std::move(bytes)};
        }
    }
}

} // namespace zanvik::realpath
