#pragma once

#include "foundation/values/text.h"
#include "link/sockethandle.h"

#include <chrono>
#include <cstdint>

namespace zanvik::link {

// Opens a TCP connection over IPv4 to address:port and gives its socket, in non-blocking mode
// with Nagle's delay turned off (each message leaves as soon as it is handed over). Gives an
// invalid handle, with nothing left open, when the address is empty or is neither a dotted IPv4
// address nor a well-formed host name (labels of letters, digits, '-' and '_' joined by dots,
// the last one not all digits; nothing else is looked up), when the name does not resolve
// within lookupTimeout, when the port is outside 1..65535, when the server refuses, or when the
// handshake has not finished within `timeout`. The name lookup runs on a thread of its own, so
// a resolver that does not answer holds the caller for lookupTimeout at most.
SocketHandle connectTcp(const Text& address, std::int32_t port, std::chrono::milliseconds timeout,
                        std::chrono::milliseconds lookupTimeout);

} // namespace zanvik::link
