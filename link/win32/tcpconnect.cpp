/*
 * Windows side of connectTcp, in the same steps as the POSIX one: Winsock is started before any
 * socket call, the address is resolved, a socket is made non-blocking with ioctlsocket, and
 * connect is followed by a wait for the handshake until a deadline taken after the lookup. Every
 * failure gives an empty handle, and a socket already made is closed by its SocketHandle on
 * return.
 */
#include "link/tcpconnect.h"

#include "link/hostname.h"
#include "link/namelookup.h"
#include "link/socketwait.h"
#include "link/win32/winsock.h"

#include <optional>
#include <string>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace zanvik::link {
namespace {

std::optional<in_addr> resolveIPv4(const Text& address, std::chrono::milliseconds lookupTimeout) {
    if (address.empty()) {
        return std::nullopt;
    }
    in_addr numeric{};
    // The numeric form is tried first, so a dotted IPv4 address never reaches the name lookup or
    // its thread.
    if (::inet_pton(AF_INET, address.c_str(), &numeric) == 1) {
        return numeric;
    }
    if (!isLookupableHostName(address.bytes())) {
        return std::nullopt;
    }
    return lookUpWithin(std::string(address.bytes()), lookupTimeout);
}

// Finishes a non-blocking connect: true once the handshake succeeded before the deadline.
// Windows reports a failed handshake in select's exception set, which waitWritable counts as
// ready; the socket's error then tells the two apart.
bool handshakeSucceeded(SOCKET socket, std::chrono::steady_clock::time_point deadline) {
    if (!waitWritable(static_cast<SocketDescriptor>(socket), deadline)) {
        return false;
    }
    int error = 0;
    int size = sizeof error;
    // Winsock's getsockopt takes a char pointer and an int size, hence the cast and the int.
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) ==
               0 &&
           error == 0;
}

// A new TCP socket in non-blocking mode that child processes do not inherit.
SocketHandle nonBlockingTcpSocket() {
    // Winsock's socket call takes no flags for non-blocking or non-inherited, so both are set
    // after the socket is made.
    const SOCKET made = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (made == INVALID_SOCKET) {
        return {};
    }
    // Wrapped at once, so the failure return below closes the socket.
    SocketHandle socket(static_cast<SocketDescriptor>(made));
    ::SetHandleInformation(reinterpret_cast<HANDLE>(made), HANDLE_FLAG_INHERIT, 0);
    u_long nonBlocking = 1;
    if (::ioctlsocket(made, FIONBIO, &nonBlocking) != 0) {
        return {};
    }
    return socket;
}

} // namespace

SocketHandle connectTcp(const Text& address, std::int32_t port, std::chrono::milliseconds timeout,
                        std::chrono::milliseconds lookupTimeout) {
    // The port is checked first, so a port outside 1..65535 returns before Winsock is started.
    if (port < 1 || port > 65535 || !startWinsock()) {
        return {};
    }
    const std::optional<in_addr> host = resolveIPv4(address, lookupTimeout);
    if (!host) {
        return {};
    }
    // As on POSIX, the lookup time and the handshake timeout add up: a 2 s lookup and a 5 s
    // timeout can take about 7 s.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    SocketHandle socket = nonBlockingTcpSocket();
    if (!socket.valid()) {
        return {};
    }
    const auto made = static_cast<SOCKET>(socket.get());
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = ::htons(static_cast<u_short>(port));
    server.sin_addr = *host;
    const int started = ::connect(made, reinterpret_cast<const sockaddr*>(&server), sizeof server);
    // Winsock reports a handshake still running as WSAEWOULDBLOCK rather than EINPROGRESS; any
    // other error gives the empty handle.
    if (started != 0 &&
        !(::WSAGetLastError() == WSAEWOULDBLOCK && handshakeSucceeded(made, deadline))) {
        return {};
    }
    const BOOL noDelay = TRUE;
    ::setsockopt(made, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                 sizeof noDelay);
    return socket;
}

} // namespace zanvik::link
