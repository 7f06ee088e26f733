#pragma once

// What the re-segmenting proxy does to each direction of every connection it relays, and where
// it listens and forwards to. Plain values parsed from the command line.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zanvik::realpath {

// How one direction of a connection is delivered.
struct DirectionSettings {
    // The largest piece written to the far side; each piece is one write with TCP_NODELAY, so
    // one TCP segment. 65536 is loopback's natural segment.
    std::size_t maxPiece = 65536;
    // Pieces of a random size from 1 to maxPiece (seeded) instead of always the largest.
    bool randomPieces = false;
    // Time from the end of one piece to the start of the next. When rateMbps is set, each
    // piece's gap is its own time on a line of that rate instead.
    std::chrono::microseconds gap{0};
    double rateMbps = 0;
    // Time between a byte arriving at the proxy and the earliest it is passed on.
    std::chrono::microseconds latency{0};
    // A random extra delay from 0 to this, added to each gap (order is never changed).
    std::chrono::microseconds jitter{0};
};

struct ProxySettings {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 0; // 0: any free port, printed on standard output
    std::string upstreamHost = "127.0.0.1";
    std::uint16_t upstreamPort = 0;
    DirectionSettings toServer;
    DirectionSettings toClient;
    // Clamp the upstream socket's MSS so that the server's connection reports the
    // server-to-client piece size as its send MSS, as a path of that MTU would make it.
    bool matchServerMss = true;
    // The proxy ends by itself after this long, relaying or not.
    std::chrono::seconds maxSeconds{600};
    std::uint64_t seed = 1;
};

// The settings, or the text of what is wrong with the arguments.
std::variant<ProxySettings, std::string> parseProxySettings(const std::vector<std::string>& args);

std::string proxyUsage();

// The pause after a piece of this many bytes: the gap, or the piece's time at the rate.
std::chrono::microseconds pieceGap(const DirectionSettings& settings, std::size_t bytes);

} // namespace zanvik::realpath
