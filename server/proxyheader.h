#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zanvik::server {

// Reads the PROXY protocol version 2 header that a load balancer (HAProxy's `send-proxy-v2`)
// puts before a client's first byte, and gives the client's own address. The header: a 12-byte
// signature, a version-and-command byte (0x21 PROXY, 0x20 LOCAL: the balancer's own health
// check), a family-and-transport byte, a 16-bit length (network order) of what follows, then
// for TCP over IPv4 the source and destination addresses and ports (12 bytes), over IPv6 the
// same in 36 bytes, then optional fields that are skipped.
class ProxyHeaderReader final {
public:
    enum class State { needMore, good, bad };
    struct Result {
        State state = State::needMore;
        // good: the client's address ("" for a LOCAL header: the connection's own peer counts).
        std::string address;
        std::string fault; // bad: why
        // good: the bytes after the header in what was fed so far (the client's first message).
        std::vector<std::uint8_t> rest;
    };

    // The longest header taken, optional fields included; a longer one is bad. HAProxy sends a
    // few dozen bytes.
    static constexpr std::size_t maxHeaderBytes = 16 + 536;

    // Takes the bytes of one read. After good or bad, nothing more is taken.
    Result feed(std::span<const std::uint8_t> bytes);

private:
    std::vector<std::uint8_t> held_;
    bool done_ = false;
};

} // namespace zanvik::server
