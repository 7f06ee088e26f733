/*
 * Implements LoopbackPeer on POSIX sockets. Each read method waits with readableBefore against a
 * steady-clock deadline, then takes bytes with readPiece: one recv of up to 64 KiB, appended to
 * the result. The object owns one descriptor. A move hands it over and leaves -1 behind, and
 * close, reset and the destructor each release it only once.
 */
#include "tests/support/loopbackpeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstdint>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace zanvik::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until fd is readable or the deadline passed; a deadline already passed still looks once.
bool readableBefore(int fd, Clock::time_point deadline) {
    // The time left is cut down to whole milliseconds. A negative remainder is clamped to 0 below,
    // because poll would take a negative timeout as "wait forever".
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) > 0;
}

// Passed as `most` when the caller takes whatever is there; readPiece still caps a read at its 64
// KiB buffer.
constexpr std::size_t anyCount = std::numeric_limits<std::size_t>::max();

// Reads once (recv with the flags), at most `most` bytes, and appends them. False when nothing
// was read: the peer closed, an error, or (MSG_DONTWAIT) nothing was waiting.
bool readPiece(int fd, std::string& into, std::size_t most, int flags) {
    std::array<char, 65536> piece{};
    // Asks for min(65536, most) bytes. With most = 10 and 100 bytes waiting, only 10 are taken, so
    // receive never reads past its count.
    const ssize_t n = ::recv(fd, piece.data(), std::min(piece.size(), most), flags);
    if (n <= 0) {
        return false;
    }
    into.append(piece.data(), static_cast<std::size_t>(n));
    return true;
}

} // namespace

LoopbackPeer::~LoopbackPeer() {
    close();
}

// The moved-from peer holds -1, so its destructor closes nothing.
LoopbackPeer::LoopbackPeer(LoopbackPeer&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before the other's is taken. The self check keeps
        // self-assignment from closing the very descriptor it would keep.
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

LoopbackPeer LoopbackPeer::connectTo(int port) {
    LoopbackPeer peer(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connecting fails when nothing listens. The peer is closed, so the caller gets valid() ==
    // false.
    if (::connect(peer.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        peer.close();
        return peer;
    }
    const int on = 1;
    ::setsockopt(peer.fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return peer;
}

bool LoopbackPeer::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes sending on a closed connection return an error instead of raising
        // SIGPIPE. A short send loops on with the rest.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string LoopbackPeer::receive(std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::string got;
    // Stops at the first of: count reached, deadline passed, or a read giving nothing (closed or
    // error). Asking for count - got.size() keeps the total at most count.
    while (got.size() < count && readableBefore(fd_, deadline) &&
           readPiece(fd_, got, count - got.size(), 0)) {
    }
    return got;
}

std::string LoopbackPeer::receiveUntilQuiet(std::chrono::milliseconds quiet) {
    std::string got;
    // The deadline restarts for every piece, so quiet is measured from the last arrival.
    while (readableBefore(fd_, Clock::now() + quiet) && readPiece(fd_, got, anyCount, 0)) {
    }
    return got;
}

std::string LoopbackPeer::receiveArrival(std::chrono::milliseconds limit) {
    std::string arrival;
    if (fd_ >= 0 && readableBefore(fd_, Clock::now() + limit)) {
        // Once the first byte is in, MSG_DONTWAIT drains what is already queued and stops when
        // recv would block, without waiting for more.
        while (readPiece(fd_, arrival, anyCount, MSG_DONTWAIT)) {
        }
    }
    return arrival;
}

bool LoopbackPeer::silentFor(std::chrono::milliseconds limit) {
    // A closed connection also polls readable, so it never counts as silent.
    return fd_ >= 0 && !readableBefore(fd_, Clock::now() + limit);
}

bool LoopbackPeer::seesClose(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::array<char, 65536> piece{};
    while (readableBefore(fd_, deadline)) {
        const ssize_t n = ::recv(fd_, piece.data(), piece.size(), 0);
        // 0 is end of stream; an error counts as closed too.
        if (n <= 0) {
            return true;
        }
    }
    return false;
}

void LoopbackPeer::close() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

void LoopbackPeer::reset() {
    if (fd_ >= 0) {
        // Linger on with a zero time makes the close send RST and drop unsent data.
        const linger abortive{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        close();
    }
}

} // namespace zanvik::testing
