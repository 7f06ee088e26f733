/*
 * Resolves a name through getaddrinfo, asking only for IPv4 stream addresses, and gives the first
 * entry's address; a lookup error or an empty list gives none.
 */
#include "link/namelookup.h"

#include <algorithm>
#include <netdb.h>
#include <sys/socket.h>

namespace zanvik::link {

std::optional<in_addr> systemResolve(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    // getaddrinfo with AF_INET gives sockaddr_in entries only.
    sockaddr_in first{};
    // The bytes are copied into a local sockaddr_in, so the address is read from a properly typed
    // value and stays valid after freeaddrinfo releases the list.
    std::copy_n(reinterpret_cast<const unsigned char*>(found->ai_addr), sizeof first,
                reinterpret_cast<unsigned char*>(&first));
    ::freeaddrinfo(found);
    return first.sin_addr;
}

} // namespace zanvik::link
