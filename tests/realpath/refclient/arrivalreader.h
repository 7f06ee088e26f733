#pragma once

// Reads a connected socket exactly the way the desktop client's link does: when the socket is
// readable (a read notice), optionally wait first (a busy UI thread), ask how much is readable
// (FIONREAD), read at least 1 byte up to that count, then read up to 1024 bytes at a time until
// nothing more is readable or the peer has closed. Everything read for one notice is one arrival.

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace zanvik::realpath {

// The pause before each read: fixed (low == high) or uniform in [low, high], seeded.
struct ReadPause {
    std::chrono::microseconds low{0};
    std::chrono::microseconds high{0};
};

class ArrivalReader final {
public:
    ArrivalReader(int fd, ReadPause pause, std::uint64_t seed);

    enum class Outcome { arrival, closed, timedOut, failed };
    struct Result {
        Outcome outcome = Outcome::timedOut;
        std::string bytes; // the arrival's bytes; for `closed`, what came before the close
    };

    // Waits until the next notice that yields bytes, the peer's close, or the deadline.
    Result next(std::chrono::steady_clock::time_point deadline);

private:
    int fd_;
    ReadPause pause_;
    std::mt19937_64 random_;
    bool closed_ = false;
};

} // namespace zanvik::realpath
