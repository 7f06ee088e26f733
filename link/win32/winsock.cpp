/*
 * Starts Windows Sockets through a function-local static, so WSAStartup runs at most once and its
 * result is kept.
 */
#include "link/win32/winsock.h"

#include <winsock2.h>

namespace zanvik::link {

bool startWinsock() {
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

} // namespace zanvik::link
