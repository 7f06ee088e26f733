#pragma once

// One direction of a relayed connection: the bytes read from one side wait here until their
// latency has passed and their piece's turn has come, and leave in pieces of at most the
// configured size. Time is passed in, so the lane itself never reads a clock.

#include "tests/realpath/segproxy/pathsettings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace zanvik::realpath {

class Lane final {
public:
    using Clock = std::chrono::steady_clock;

    Lane(const DirectionSettings& settings, std::uint64_t seed);

    // Bytes read from the source at `now`; they may leave from now + latency on.
    void take(std::span<const std::uint8_t> bytes, Clock::time_point now);
    void endSource() { sourceEnded_ = true; }
    bool sourceEnded() const { return sourceEnded_; }

    // The bytes to write now: the rest of a piece that was partly written, or a new piece when
    // one is due; empty when nothing may leave yet.
    std::span<const std::uint8_t> piece(Clock::time_point now);
    // `count` bytes of the piece were written at `now`; a finished piece starts the gap.
    void wrote(std::size_t count, Clock::time_point now);

    bool writing() const { return pendingSent_ < pending_.size(); }
    // When a new piece may next be cut, if bytes are waiting and none is being written.
    std::optional<Clock::time_point> nextDue() const;
    std::size_t queuedBytes() const { return queued_; }
    // The source has ended and every byte has left: the far side may be told (half-close).
    bool finished() const { return sourceEnded_ && queued_ == 0 && !writing(); }

    std::uint64_t bytesSent() const { return bytesSent_; }
    std::uint64_t piecesSent() const { return piecesSent_; }
    std::size_t largestPieceSent() const { return largestPiece_; }

private:
    struct Chunk {
        std::vector<std::uint8_t> bytes;
        std::size_t used = 0;
        Clock::time_point ready;
    };

    DirectionSettings settings_;
    std::mt19937_64 random_;
    std::deque<Chunk> chunks_;
    std::size_t queued_ = 0;
    std::vector<std::uint8_t> pending_;
    std::size_t pendingSent_ = 0;
    Clock::time_point nextPiece_{};
    bool sourceEnded_ = false;
    std::uint64_t bytesSent_ = 0;
    std::uint64_t piecesSent_ = 0;
    std::size_t largestPiece_ = 0;
};

} // namespace zanvik::realpath
