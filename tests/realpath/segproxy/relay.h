#pragma once

// The proxy's event loop: accepts clients on a loopback address, connects each to the upstream
// server, and moves each direction's bytes through its own Lane. One thread, poll with
// nanosecond time-outs; every connection is independent. Bounded by maxSeconds.

#include "tests/realpath/segproxy/lane.h"
#include "tests/realpath/segproxy/pathsettings.h"

#include <cstdint>
#include <list>
#include <string>

namespace zanvik::realpath {

class Relay final {
public:
    explicit Relay(ProxySettings settings);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // Binds and listens. False, with error() saying why, when it cannot.
    bool open();
    std::uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }

    // Relays until stop() or maxSeconds; closes every connection before it returns.
    void run();
    // May be called from any thread: run() returns soon after.
    void stop();
    // run() also returns when this descriptor (a signalfd, say) becomes readable; not owned.
    void stopWhenReadable(int fd) { stopFd_ = fd; }

private:
    struct Connection {
        int client = -1;
        int server = -1;
        Lane up;   // client to server
        Lane down; // server to client
        bool upShut = false;
        bool downShut = false;
        bool failed = false;
        std::uint64_t number = 0;
    };

    void accept();
    // Reads what one side offers into its lane; marks the lane ended or the connection failed.
    static void readInto(int fd, Lane& lane, Connection& connection);
    // Writes what is due from the lane to fd and half-closes fd when the lane is finished.
    static void pump(Lane& lane, int fd, bool& shut, Connection& connection);
    static void close(Connection& connection);

    ProxySettings settings_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int stopFd_ = -1;
    std::uint16_t port_ = 0;
    std::string error_;
    std::list<Connection> connections_;
    std::uint64_t accepted_ = 0;
};

} // namespace zanvik::realpath
