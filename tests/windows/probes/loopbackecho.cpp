// loopbackecho PORT: connects with Winsock to 127.0.0.1:PORT, sends one line of GBK text
// ("斗图 over loopback\n"), and prints "echoed" when the peer sends back exactly those bytes
// before closing. Exit code 0 then, 1 otherwise (with what went wrong on stderr).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

constexpr const char* line = "\xB6\xB7\xCD\xBC over loopback\n"; // 斗图

// Winsock for the life of the program.
class WinsockSession final {
public:
    WinsockSession() { started_ = WSAStartup(MAKEWORD(2, 2), &data_) == 0; }
    ~WinsockSession() {
        if (started_) {
            WSACleanup();
        }
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    bool started() const { return started_; }

private:
    WSADATA data_{};
    bool started_ = false;
};

int failWith(const char* what) {
    std::fprintf(stderr, "%s failed: Winsock error %d\n", what, WSAGetLastError());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loopbackecho PORT\n");
        return 2;
    }
    WinsockSession session;
    if (!session.started()) {
        return failWith("WSAStartup");
    }
    SOCKET peer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (peer == INVALID_SOCKET) {
        return failWith("socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(std::atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(peer);
        return failWith("connect");
    }
    const std::string sent(line);
    if (send(peer, sent.data(), static_cast<int>(sent.size()), 0) !=
        static_cast<int>(sent.size())) {
        closesocket(peer);
        return failWith("send");
    }
    shutdown(peer, SD_SEND);
    std::string received;
    char buffer[256];
    int count = 0;
    while ((count = recv(peer, buffer, sizeof buffer, 0)) > 0) {
        received.append(buffer, static_cast<std::size_t>(count));
    }
    closesocket(peer);
    if (received != sent) {
        std::fprintf(stderr, "the peer sent back %zu other bytes\n", received.size());
        return 1;
    }
    std::puts("echoed");
    return 0;
}
