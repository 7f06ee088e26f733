#include "tests/support/loopbacklistener.h"

#include <cstdint>
#include <winsock2.h>
#include <ws2tcpip.h>

// The loopback listener on Windows Sockets (the SOCKET kept in the header's int, as in
// loopbackpeer.cpp).
namespace zanvik::testing {

namespace {

SOCKET socketOf(int fd) {
    return static_cast<SOCKET>(static_cast<std::intptr_t>(fd));
}

} // namespace

LoopbackListener::LoopbackListener(int backlog, int port, const char* host) {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET made = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (made == INVALID_SOCKET) {
        return;
    }
    // fd_ is stored before the host check, so the destructor closes the socket even when port_
    // stays 0.
    fd_ = static_cast<int>(made);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Only loopback: a test never listens where another host could reach it.
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1 ||
        (::ntohl(address.sin_addr.s_addr) >> 24) != 127) {
        return;
    }
    address.sin_port = ::htons(static_cast<u_short>(port));
    int size = sizeof address;
    if (::bind(made, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
        ::listen(made, backlog) == 0 &&
        ::getsockname(made, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port_ = ::ntohs(address.sin_port);
    }
}

LoopbackListener::~LoopbackListener() {
    if (fd_ >= 0) {
        ::closesocket(socketOf(fd_));
    }
}

LoopbackPeer LoopbackListener::accept(std::chrono::milliseconds limit) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socketOf(fd_), &readable);
    timeval wait{};
    // The limit is split for timeval: 1500 ms gives tv_sec 1 and tv_usec 500000.
    wait.tv_sec = static_cast<long>(limit.count() / 1000);
    wait.tv_usec = static_cast<long>(limit.count() % 1000 * 1000);
    // A timeout (0) or an error (negative) gives an invalid peer.
    if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) {
        return {};
    }
    const SOCKET accepted = ::accept(socketOf(fd_), nullptr, nullptr);
    return accepted == INVALID_SOCKET ? LoopbackPeer() : LoopbackPeer(static_cast<int>(accepted));
}

int LoopbackListener::unusedPort() {
    // The probe closes on return, which frees the port it was given.
    const LoopbackListener probe;
    return probe.port();
}

} // namespace zanvik::testing
