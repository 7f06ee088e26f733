/*
 * Implements LoopbackPeer on Winsock, with the same behaviour as the POSIX version. Waits use
 * select, and the SOCKET sits in the int field, turned back by socketOf. With no MSG_DONTWAIT,
 * receiveArrival drains by checking readableNow before each recv, so that recv never blocks.
 */
#include "tests/support/loopbackpeer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <winsock2.h>
#include <ws2tcpip.h>

// The loopback peer on Windows Sockets. A SOCKET is kept in the int of the header: Windows gives
// sockets handle values, which fit in 32 bits.
namespace zanvik::testing {
namespace {

using Clock = std::chrono::steady_clock;

SOCKET socketOf(int fd) {
    return static_cast<SOCKET>(static_cast<std::intptr_t>(fd));
}

// Waits until the socket is readable (or closed) or the deadline passed; a deadline already
// passed still looks once.
bool readableBefore(int fd, Clock::time_point deadline) {
    // Microseconds left, clamped at 0. 2.5 s left gives tv_sec 2 and tv_usec 500000 below.
    const auto left = std::max<std::int64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count(), 0);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socketOf(fd), &readable);
    timeval wait{};
    wait.tv_sec = static_cast<long>(left / 1000000);
    wait.tv_usec = static_cast<long>(left % 1000000);
    // Readable also covers a closed connection, whose recv then gives 0.
    return ::select(0, &readable, nullptr, nullptr, &wait) > 0;
}

bool readableNow(int fd) {
    // A zero wait: only says whether data or a close is waiting now.
    return readableBefore(fd, Clock::now());
}

constexpr std::size_t anyCount = std::numeric_limits<std::size_t>::max();

// Reads once, at most `most` bytes, and appends them. False when nothing was read: the peer
// closed or an error.
bool readPiece(int fd, std::string& into, std::size_t most) {
    std::array<char, 65536> piece{};
    // The length is at most 65536, so the cast to int keeps it.
    const int n =
        ::recv(socketOf(fd), piece.data(), static_cast<int>(std::min(piece.size(), most)), 0);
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

LoopbackPeer::LoopbackPeer(LoopbackPeer&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

LoopbackPeer LoopbackPeer::connectTo(int port) {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET made = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (made == INVALID_SOCKET) {
        // An invalid peer, as for a refused connection.
        return {};
    }
    // The peer owns the socket from here, so closing it on a failed connect releases the socket.
    LoopbackPeer peer(static_cast<int>(made));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(made, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        peer.close();
        return peer;
    }
    const BOOL on = TRUE;
    ::setsockopt(made, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return peer;
}

bool LoopbackPeer::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const int sent = ::send(socketOf(fd_), bytes.data(),
                                static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20)), 0);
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
    while (got.size() < count && readableBefore(fd_, deadline) &&
           readPiece(fd_, got, count - got.size())) {
    }
    return got;
}

std::string LoopbackPeer::receiveUntilQuiet(std::chrono::milliseconds quiet) {
    std::string got;
    while (readableBefore(fd_, Clock::now() + quiet) && readPiece(fd_, got, anyCount)) {
    }
    return got;
}

std::string LoopbackPeer::receiveArrival(std::chrono::milliseconds limit) {
    std::string arrival;
    if (fd_ >= 0 && readableBefore(fd_, Clock::now() + limit)) {
        // recv runs only when readableNow says data or a close waits. The loop ends once the queue
        // is empty or the peer closed.
        while (readableNow(fd_) && readPiece(fd_, arrival, anyCount)) {
        }
    }
    return arrival;
}

bool LoopbackPeer::silentFor(std::chrono::milliseconds limit) {
    // A closed connection is readable, so it never counts as silent.
    return fd_ >= 0 && !readableBefore(fd_, Clock::now() + limit);
}

bool LoopbackPeer::seesClose(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::array<char, 65536> piece{};
    while (readableBefore(fd_, deadline)) {
        const int n = ::recv(socketOf(fd_), piece.data(), static_cast<int>(piece.size()), 0);
        // 0 (end of stream) and SOCKET_ERROR both count as closed.
        if (n <= 0) {
            return true;
        }
    }
    return false;
}

void LoopbackPeer::close() {
    if (fd_ >= 0) {
        ::closesocket(socketOf(std::exchange(fd_, -1)));
    }
}

void LoopbackPeer::reset() {
    if (fd_ >= 0) {
        // Linger on with a zero time makes closesocket send RST instead of FIN.
        const linger abortive{1, 0};
        ::setsockopt(socketOf(fd_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive),
                     sizeof abortive);
        close();
    }
}

} // namespace zanvik::testing
