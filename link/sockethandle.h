#pragma once

#include <cstdint>

namespace zanvik::link {

// The system's number for a socket: a file descriptor on POSIX systems, a SOCKET on Windows.
// The Windows number is kept signed, so that INVALID_SOCKET reads as -1 there too and "no
// socket" is -1 on both.
#if defined(_WIN32)
using SocketDescriptor = std::intptr_t;
#else
using SocketDescriptor = int;
#endif

// Owns one socket and closes it when destroyed or reset. Move-only.
class SocketHandle final {
public:
    SocketHandle() = default;
    explicit SocketHandle(SocketDescriptor fd) : fd_(fd) {}
    ~SocketHandle() { reset(); }

    SocketHandle(SocketHandle&& other) noexcept;
    SocketHandle& operator=(SocketHandle&& other) noexcept;
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;

    bool valid() const { return fd_ >= 0; }
    SocketDescriptor get() const { return fd_; }
    // Closes the socket, if any; the handle is then invalid.
    void reset();

private:
    SocketDescriptor fd_ = -1;
};

} // namespace zanvik::link
