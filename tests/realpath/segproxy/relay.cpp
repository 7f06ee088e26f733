/*
 * Runs the proxy's event loop on one thread, polling the listener, a wake pipe and each
 * connection's two sockets together with ppoll. Each accepted client gets a blocking connect to
 * the upstream. Both sockets then become non-blocking and are paired with two Lanes: up (client to
 * server) and down (server to client). Each turn reads ready bytes into the lanes, pumps due
 * pieces out, half-closes finished directions, drops closed or failed connections, then accepts at
 * most one client. open() must succeed before run(), and stop() writes to the wake pipe to end
 * run() from another thread.
 */
#include "tests/realpath/segproxy/relay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace zanvik::realpath {
namespace {

using Clock = Lane::Clock;

// A lane stops reading its source while this much waits in it: the source then feels the
// path's slowness through TCP's own flow control, as it would on a real line.
constexpr std::size_t mostQueuedBytes = 4 << 20;
// The largest single read from a source.
constexpr std::size_t readSize = 64 * 1024;
// TCP options (timestamps) that the kernel takes off an advertised MSS to get the send MSS.
constexpr int timestampOptionBytes = 12;
// The smallest TCP_MAXSEG Linux accepts.
constexpr int smallestMaxSeg = 88;
// A connect to the upstream is on loopback or a test's own namespace: it is quick or broken.
constexpr int connectSeconds = 5;

// Each piece must leave as its own segment, so Nagle's merging of small writes is turned off.
void setNoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Assumes timestamps are on when the sysctl cannot be read, so the clamp then allows for their
// bytes.
bool timestampsOn() {
    FILE* file = std::fopen("/proc/sys/net/ipv4/tcp_timestamps", "r");
    if (file == nullptr) {
        return true;
    }
    int value = 1;
    if (std::fscanf(file, "%d", &value) != 1) {
        value = 1;
    }
    std::fclose(file);
    return value != 0;
}

// The upstream's IPv4 address, or false.
bool resolve(const std::string& host, std::uint16_t port, sockaddr_in& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    address.sin_port = htons(port);
    return true;
}

// SO_LINGER with a zero timeout makes the next close send a reset instead of a normal FIN.
void abortSocket(int fd) {
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

} // namespace

Relay::Relay(ProxySettings settings) : settings_(std::move(settings)) {}

Relay::~Relay() {
    for (auto& connection : connections_) {
        close(connection);
    }
    for (const int fd : {listener_, wakeRead_, wakeWrite_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool Relay::open() {
    int pipeEnds[2];
    // The pipe lets stop() on another thread wake ppoll. It is non-blocking so that a full pipe
    // never blocks stop().
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(settings_.listenPort);
    if (inet_pton(AF_INET, settings_.listenAddress.c_str(), &address.sin_addr) != 1) {
        error_ = "not an IPv4 address: " + settings_.listenAddress;
        return false;
    }
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (listener_ < 0 ||
        bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 64) != 0) {
        error_ = "cannot listen on " + settings_.listenAddress + ":" +
                 std::to_string(settings_.listenPort) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    // With listenPort 0 the kernel chooses the port, so the bound port is read back for port().
    port_ = ntohs(address.sin_port);
    return true;
}

void Relay::stop() {
    const char byte = 1;
    [[maybe_unused]] const auto ignored = write(wakeWrite_, &byte, 1);
}

void Relay::accept() {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) {
        return;
    }
    // Counted before any failure, so log numbers and lane seeds stay distinct even for clients
    // that are refused.
    const std::uint64_t number = ++accepted_;
    sockaddr_in address{};
    // The socket stays blocking for the connect, which SO_SNDTIMEO bounds, and becomes
    // non-blocking only after the connect succeeds.
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0 || !resolve(settings_.upstreamHost, settings_.upstreamPort, address)) {
        std::fprintf(stderr, "segproxy: #%llu cannot reach %s\n",
                     static_cast<unsigned long long>(number), settings_.upstreamHost.c_str());
        abortSocket(client);
        ::close(client);
        if (server >= 0) {
            ::close(server);
        }
        return;
    }
    setNoDelay(server);
    setNoDelay(client);
    if (settings_.matchServerMss) {
        // The server's send MSS is what we advertise less the options both sides use.
        const int overhead = timestampsOn() ? timestampOptionBytes : 0;
        // For example, a 1448-byte piece with timestamps on asks for 1460, and the server's send
        // MSS then comes out at 1448. Tiny pieces are raised to the 88-byte floor.
        const int maxSeg =
            std::max(smallestMaxSeg, static_cast<int>(settings_.toClient.maxPiece) + overhead);
        // A sum above 65535 cannot be an MSS, so the clamp is skipped. The default 65536-byte
        // piece therefore leaves the MSS alone.
        if (settings_.toClient.maxPiece + static_cast<std::size_t>(overhead) <= 65535) {
            setsockopt(server, IPPROTO_TCP, TCP_MAXSEG, &maxSeg, sizeof maxSeg);
        }
    }
    const timeval limit{connectSeconds, 0};
    setsockopt(server, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "segproxy: #%llu connect to %s:%u failed: %s\n",
                     static_cast<unsigned long long>(number), settings_.upstreamHost.c_str(),
                     settings_.upstreamPort, std::strerror(errno));
        abortSocket(client);
        ::close(client);
        ::close(server);
        return;
    }
    setNonBlocking(server);
    int mss = 0;
    socklen_t length = sizeof mss;
    getsockopt(server, IPPROTO_TCP, TCP_MAXSEG, &mss, &length);
    std::fprintf(stderr, "segproxy: #%llu connected, upstream mss %d\n",
                 static_cast<unsigned long long>(number), mss);
    // The seeds base + 2n and base + 2n + 1 give each lane of each connection its own repeatable
    // sequence.
    const std::uint64_t seed = settings_.seed + 2 * number;
    connections_.push_back(
        {client, server, Lane(settings_.toServer, seed), Lane(settings_.toClient, seed + 1)});
    connections_.back().number = number;
}

void Relay::readInto(int fd, Lane& lane, Connection& connection) {
    // A fresh 64 KiB buffer is used for each read; take() copies the bytes it keeps.
    std::vector<std::uint8_t> buffer(readSize);
    const ssize_t count = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count > 0) {
        lane.take(std::span(buffer).first(static_cast<std::size_t>(count)), Clock::now());
    } else if (count == 0) {
        lane.endSource();
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        connection.failed = true;
    }
}

// Writes as many due pieces as the socket accepts. It stops when no piece is due, the send would
// block, or a piece is only partly written; the lane keeps the unsent tail for a later turn.
void Relay::pump(Lane& lane, int fd, bool& shut, Connection& connection) {
    for (;;) {
        const auto now = Clock::now();
        const auto bytes = lane.piece(now);
        if (bytes.empty()) {
            break;
        }
        const ssize_t count = send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                connection.failed = true;
            }
            break;
        }
        // The time read just before this send is passed in, so the next gap is measured from when
        // this piece was cut.
        lane.wrote(static_cast<std::size_t>(count), now);
        if (lane.writing()) {
            break;
        }
    }
    // shut prevents a second shutdown. finished() needs the source ended and every byte sent, so
    // the half-close reaches the far side only after all the data before it.
    if (!shut && lane.finished()) {
        shutdown(fd, SHUT_WR);
        shut = true;
    }
}

void Relay::close(Connection& connection) {
    // A failed connection is reset on both sides so that neither peer takes it for a clean end.
    if (connection.failed) {
        abortSocket(connection.client);
        abortSocket(connection.server);
    }
    std::fprintf(stderr,
                 "segproxy: #%llu closed%s: up %llu bytes in %llu pieces (largest %zu), down "
                 "%llu bytes in %llu pieces (largest %zu)\n",
                 static_cast<unsigned long long>(connection.number),
                 connection.failed ? " (reset)" : "",
                 static_cast<unsigned long long>(connection.up.bytesSent()),
                 static_cast<unsigned long long>(connection.up.piecesSent()),
                 connection.up.largestPieceSent(),
                 static_cast<unsigned long long>(connection.down.bytesSent()),
                 static_cast<unsigned long long>(connection.down.piecesSent()),
                 connection.down.largestPieceSent());
    ::close(connection.client);
    ::close(connection.server);
    connection.client = connection.server = -1;
}

void Relay::run() {
    // A hard deadline counted from the start of run(); it is also the longest that ppoll may
    // sleep.
    const auto deadline = Clock::now() + settings_.maxSeconds;
    std::vector<pollfd> fds;
    for (;;) {
        auto now = Clock::now();
        if (now >= deadline) {
            std::fprintf(stderr, "segproxy: max-seconds reached\n");
            break;
        }
        auto wake = deadline;
        fds.clear();
        fds.push_back({listener_, POLLIN, 0});
        fds.push_back({wakeRead_, POLLIN, 0});
        fds.push_back({stopFd_, POLLIN, 0});
        for (auto& c : connections_) {
            // POLLIN is withheld once 4 MiB are queued or the source has ended. POLLOUT is wanted
            // only in the middle of a piece, because due pieces are written every turn anyway.
            const auto events = [](const Lane& reading, const Lane& writing) {
                short wanted = 0;
                if (!reading.sourceEnded() && reading.queuedBytes() < mostQueuedBytes) {
                    wanted |= POLLIN;
                }
                if (writing.writing()) {
                    wanted |= POLLOUT;
                }
                return wanted;
            };
            fds.push_back({c.client, events(c.up, c.down), 0});
            fds.push_back({c.server, events(c.down, c.up), 0});
            for (const Lane* lane : {&c.up, &c.down}) {
                // A lane's due time shortens the wait, so a piece is cut on time when its latency
                // or gap ends, even without any socket event.
                if (const auto due = lane->nextDue()) {
                    wake = std::min(wake, *due);
                }
            }
        }
        // Splits the wait into seconds and nanoseconds for ppoll. A due time already past gives a
        // zero timeout.
        const auto wait = std::max(Clock::duration::zero(), wake - now);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec timeout{
            static_cast<time_t>(seconds.count()),
            static_cast<long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count())};
        // An interrupted wait is not treated as an error; the turn continues.
        if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR) {
            error_ = std::string("poll: ") + std::strerror(errno);
            break;
        }
        // A byte from stop() on the wake pipe, or any event on the other extra descriptor, ends
        // the loop.
        if (fds[1].revents != 0 || fds[2].revents != 0) {
            break;
        }
        // Connections are walked in the order their descriptors were pushed, two per connection
        // after the first three. accept() runs only after this walk, so the list still matches
        // fds.
        std::size_t at = 3;
        for (auto& c : connections_) {
            const short clientEvents = fds[at++].revents;
            const short serverEvents = fds[at++].revents;
            // POLLHUP and POLLERR also lead to a read, so that recv reports the end or the error.
            if ((clientEvents & (POLLIN | POLLHUP | POLLERR)) != 0 && !c.up.sourceEnded()) {
                readInto(c.client, c.up, c);
            }
            if ((serverEvents & (POLLIN | POLLHUP | POLLERR)) != 0 && !c.down.sourceEnded()) {
                readInto(c.server, c.down, c);
            }
            // Pumped every turn, not only on POLLOUT, because pieces become due with time.
            pump(c.up, c.server, c.upShut, c);
            pump(c.down, c.client, c.downShut, c);
        }
        for (auto it = connections_.begin(); it != connections_.end();) {
            // A connection is removed once both directions are half-closed, or at once after any
            // hard error.
            if (it->failed || (it->upShut && it->downShut)) {
                close(*it);
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
        if ((fds[0].revents & POLLIN) != 0) {
            accept();
        }
    }
    // Connections still open at the deadline or at stop are closed here, and their statistics are
    // logged.
    for (auto& connection : connections_) {
        close(connection);
    }
    connections_.clear();
}

} // namespace zanvik::realpath
