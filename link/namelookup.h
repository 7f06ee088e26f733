#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#if defined(_WIN32)
#include <winsock2.h> // in_addr
#else
#include <netinet/in.h>
#endif

namespace zanvik::link {

// Resolves a host name to its first IPv4 address, blocking; none when it does not resolve.
using Resolver = std::function<std::optional<in_addr>(const std::string& name)>;

// The system's resolver (getaddrinfo for IPv4 stream sockets; on Windows after starting
// Windows Sockets, see win32/winsock.h). Defined in systemresolve.cpp, one for each system.
std::optional<in_addr> systemResolve(const std::string& name);

// Runs the resolver on a short-lived thread of its own and waits for its answer for at most
// `limit`. None when the name does not resolve or the answer did not come in time: the thread
// is then left to finish by itself (a blocked resolver cannot be interrupted) and its late
// answer is dropped; it touches nothing of the caller's. Also none when no thread can be
// started.
std::optional<in_addr> lookUpWithin(const std::string& name, std::chrono::milliseconds limit,
                                    const Resolver& resolver = systemResolve);

} // namespace zanvik::link
