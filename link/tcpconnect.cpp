/*
 * POSIX side of connectTcp: checks the port, turns the address into an IPv4 address (numeric form
 * first, then a name lookup for a well-formed name), opens a non-blocking socket and waits for the
 * handshake until a deadline. Each failure returns an empty handle; a socket made before the
 * failure is closed by its SocketHandle on return.
 */
#include "link/tcpconnect.h"

#include "link/hostname.h"
#include "link/namelookup.h"
#include "link/socketwait.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string_view>
#include <sys/socket.h>

namespace zanvik::link {
namespace {

std::optional<in_addr> resolveIPv4(const Text& address, std::chrono::milliseconds lookupTimeout) {
    if (address.empty()) {
        return std::nullopt;
    }
    in_addr numeric{};
    // A dotted IPv4 address is taken as it stands, with no lookup and no lookup time.
    if (::inet_pton(AF_INET, address.c_str(), &numeric) == 1) {
        return numeric;
    }
    if (!isLookupableHostName(address.bytes())) {
        return std::nullopt;
    }
    return lookUpWithin(std::string(address.bytes()), lookupTimeout);
}

// Finishes a non-blocking connect: true once the handshake succeeded before the deadline.
bool handshakeSucceeded(int fd, std::chrono::steady_clock::time_point deadline) {
    if (!waitWritable(fd, deadline)) {
        return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    // A failed handshake also makes the socket writable; SO_ERROR then tells success (0) from
    // failure.
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace

SocketHandle connectTcp(const Text& address, std::int32_t port, std::chrono::milliseconds timeout,
                        std::chrono::milliseconds lookupTimeout) {
    if (port < 1 || port > 65535) {
        return {};
    }
    const std::optional<in_addr> host = resolveIPv4(address, lookupTimeout);
    if (!host) {
        return {};
    }
    // The deadline starts after the lookup, so the two times add up: a 2 s lookup and a 5 s
    // timeout can hold the caller about 7 s.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // SOCK_NONBLOCK makes connect return at once instead of blocking; SOCK_CLOEXEC keeps the
    // socket out of programs started by exec.
    SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return {};
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    server.sin_addr = *host;
    const int started =
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&server), sizeof server);
    // EINTR leaves the handshake running in the background, like EINPROGRESS.
    if (started != 0 &&
        !((errno == EINPROGRESS || errno == EINTR) && handshakeSucceeded(socket.get(), deadline))) {
        return {};
    }
    const int noDelay = 1;
    ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return socket;
}

} // namespace zanvik::link
