// The re-segmenting proxy between a loopback client and a loopback upstream: pieces never
// exceed the limit, bytes keep their order, latency and line rate are applied, a half-close
// passes through after the last byte, and the server's send MSS is the piece size.
#include "tests/realpath/segproxy/relay.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace zanvik::realpath {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A blocking loopback socket, closed on destruction.
struct Socket {
    int fd = -1;
    explicit Socket(int descriptor = -1) : fd(descriptor) {}
    Socket(Socket&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Socket& operator=(Socket&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Socket() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(n, 0);
        sent += static_cast<std::size_t>(n);
    }
}

std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

struct Read {
    std::size_t size;
    Clock::time_point at;
};

// Reads until `count` bytes came or 10 s passed; records the size and time of every read.
std::string receive(int fd, std::size_t count, std::vector<Read>* reads = nullptr) {
    std::string bytes;
    std::vector<char> buffer(1 << 20);
    const auto deadline = Clock::now() + 10s;
    while (bytes.size() < count && Clock::now() < deadline) {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) {
            continue;
        }
        const ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n <= 0) {
            break;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
        if (reads != nullptr) {
            reads->push_back({static_cast<std::size_t>(n), Clock::now()});
        }
    }
    return bytes;
}

// True when the peer's close shows within 5 s.
bool seesEnd(int fd) {
    char byte;
    pollfd readable{fd, POLLIN, 0};
    return poll(&readable, 1, 5000) == 1 && recv(fd, &byte, 1, 0) == 0;
}

// An upstream listener, the proxy on its own thread in front of it, and one client connected
// through the proxy with the upstream's end of that connection accepted.
class ProxyPath {
public:
    explicit ProxyPath(ProxySettings settings) {
        listener_ = Socket(socket(AF_INET, SOCK_STREAM, 0));
        auto address = loopback(0);
        bind(listener_.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_.fd, 4);
        socklen_t length = sizeof address;
        getsockname(listener_.fd, reinterpret_cast<sockaddr*>(&address), &length);
        settings.upstreamPort = ntohs(address.sin_port);
        relay_ = std::make_unique<Relay>(settings);
        EXPECT_TRUE(relay_->open()) << relay_->error();
        thread_ = std::thread([this] { relay_->run(); });
        client = Socket(socket(AF_INET, SOCK_STREAM, 0));
        auto proxy = loopback(relay_->port());
        EXPECT_EQ(connect(client.fd, reinterpret_cast<sockaddr*>(&proxy), sizeof proxy), 0);
        const int on = 1;
        setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        server = Socket(accept(listener_.fd, nullptr, nullptr));
        setsockopt(server.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~ProxyPath() {
        relay_->stop();
        thread_.join();
    }

    Socket client;
    Socket server;

private:
    Socket listener_;
    std::unique_ptr<Relay> relay_;
    std::thread thread_;
};

TEST(SegProxy, PiecesNeverExceedTheLimitAndKeepBytesAndOrder) {
    struct Case {
        std::size_t piece;
        bool random;
        bool towardClient;
    };
    // A wide gap between pieces, so that the reader takes each piece alone.
    for (const Case c : {Case{1448, false, true}, Case{100, true, true}, Case{7, false, false},
                         Case{300, true, false}}) {
        SCOPED_TRACE(testing::Message() << "piece " << c.piece << (c.random ? " random" : "")
                                        << (c.towardClient ? " down" : " up"));
        ProxySettings settings;
        auto& direction = c.towardClient ? settings.toClient : settings.toServer;
        direction.maxPiece = c.piece;
        direction.randomPieces = c.random;
        direction.gap = 25ms;
        ProxyPath path(settings);
        const int from = c.towardClient ? path.server.fd : path.client.fd;
        const int to = c.towardClient ? path.client.fd : path.server.fd;
        const std::string bytes = randomBytes(c.piece * 12, static_cast<unsigned>(c.piece));
        sendAll(from, bytes);
        std::vector<Read> reads;
        const auto started = Clock::now();
        EXPECT_EQ(receive(to, bytes.size(), &reads), bytes);
        // A read of more than one piece is a fault when it came promptly after the one before
        // (a reader that was late, on a busy machine, may find two pieces waiting).
        auto previous = started;
        for (const auto& read : reads) {
            if (read.at - previous < 3 * settings.toClient.gap / 2 + settings.toServer.gap / 2) {
                EXPECT_LE(read.size, c.piece);
            }
            previous = read.at;
        }
        // The kernel's largest received segment: each piece was its own segment.
        tcp_info info{};
        socklen_t length = sizeof info;
        ASSERT_EQ(getsockopt(to, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
        EXPECT_LE(info.tcpi_rcv_mss, std::max<std::size_t>(c.piece, 536));
        if (c.random) {
            EXPECT_GT(reads.size(), 12U) << "random pieces are mostly below the limit";
        }
    }
}

TEST(SegProxy, ManyMegabytesBothWaysAtOnceStayInOrder) {
    ProxySettings settings;
    settings.toClient.maxPiece = 1448;
    settings.toServer.maxPiece = 536;
    settings.toClient.jitter = 200us;
    ProxyPath path(settings);
    const std::string down = randomBytes(3 << 20, 1);
    const std::string up = randomBytes(2 << 20, 2);
    std::thread sender([&] { sendAll(path.server.fd, down); });
    std::string gotUp;
    std::thread upReader([&] { gotUp = receive(path.server.fd, up.size()); });
    sendAll(path.client.fd, up);
    EXPECT_EQ(receive(path.client.fd, down.size()), down);
    sender.join();
    upReader.join();
    EXPECT_EQ(gotUp, up);
}

TEST(SegProxy, LatencyIsAddedInEachDirection) {
    ProxySettings settings;
    settings.toServer.latency = 60ms;
    settings.toClient.latency = 40ms;
    ProxyPath path(settings);
    const auto started = Clock::now();
    sendAll(path.client.fd, "x");
    ASSERT_EQ(receive(path.server.fd, 1), "x");
    const auto oneWay = Clock::now() - started;
    sendAll(path.server.fd, "y");
    ASSERT_EQ(receive(path.client.fd, 1), "y");
    const auto roundTrip = Clock::now() - started;
    EXPECT_GE(oneWay, 60ms);
    EXPECT_LT(oneWay, 60ms + 1s);
    EXPECT_GE(roundTrip, 100ms);
    EXPECT_LT(roundTrip, 100ms + 2s);
}

TEST(SegProxy, ARateSpacesPiecesByTheirTimeOnTheLine) {
    ProxySettings settings;
    settings.toClient.maxPiece = 1000;
    settings.toClient.rateMbps = 1; // 8 ms a piece
    ProxyPath path(settings);
    const std::string bytes = randomBytes(25'000, 3);
    const auto started = Clock::now();
    sendAll(path.server.fd, bytes);
    EXPECT_EQ(receive(path.client.fd, bytes.size()), bytes);
    // The first piece goes at once; each of the other 24 waits for the one before it.
    EXPECT_GE(Clock::now() - started, 24 * 8ms);
}

TEST(SegProxy, AHalfClosePassesThroughAfterTheLastByte) {
    ProxySettings settings;
    settings.toServer.maxPiece = 100;
    settings.toServer.latency = 20ms;
    ProxyPath path(settings);
    const std::string request = randomBytes(20'000, 4);
    sendAll(path.client.fd, request);
    shutdown(path.client.fd, SHUT_WR);
    EXPECT_EQ(receive(path.server.fd, request.size()), request);
    EXPECT_TRUE(seesEnd(path.server.fd));
    // The other direction still works after the client's half-close.
    const std::string answer = randomBytes(50'000, 5);
    sendAll(path.server.fd, answer);
    close(path.server.fd);
    path.server.fd = -1;
    EXPECT_EQ(receive(path.client.fd, answer.size()), answer);
    EXPECT_TRUE(seesEnd(path.client.fd));
}

TEST(SegProxy, TheServerSendsWithThePieceSizeAsItsMss) {
    struct Case {
        std::size_t piece;
        bool match;
        bool expectPiece;
    };
    for (const Case c : {Case{1448, true, true}, Case{536, true, true}, Case{1448, false, false}}) {
        SCOPED_TRACE(testing::Message() << "piece " << c.piece << (c.match ? "" : " unmatched"));
        ProxySettings settings;
        settings.toClient.maxPiece = c.piece;
        settings.matchServerMss = c.match;
        ProxyPath path(settings);
        tcp_info info{};
        socklen_t length = sizeof info;
        ASSERT_EQ(getsockopt(path.server.fd, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
        if (c.expectPiece) {
            EXPECT_EQ(info.tcpi_snd_mss, c.piece);
        } else {
            EXPECT_GT(info.tcpi_snd_mss, 8 * c.piece); // loopback's own, far above
        }
    }
}

} // namespace
} // namespace zanvik::realpath
