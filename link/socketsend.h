#pragma once

#include "link/sockethandle.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The two calls of the sending side that differ between the systems' socket interfaces.
namespace zanvik::link {

// What one attempt to hand bytes to a non-blocking socket gave.
struct SendAttempt {
    std::size_t taken = 0; // bytes the socket took; 0 and not failed: no room now, wait
    bool failed = false;   // the connection reported an error: nothing more can be sent
};

// Hands as many of the bytes as the socket takes now, without waiting and without raising a
// signal on a connection the peer has closed (that is an error here). An interrupted call is
// reported as "no room now", so the caller waits and tries again.
SendAttempt sendSome(SocketDescriptor fd, std::span<const std::uint8_t> bytes);

// Shuts both directions of the connection down: a thread waiting for room to send on it wakes
// and its next send fails. The socket stays open until it is closed.
void shutdownBoth(SocketDescriptor fd);

} // namespace zanvik::link
