/*
 * Holds one direction's bytes as timed chunks and cuts them into pieces for the relay to write.
 * take() queues a copy of the bytes with the time they become ready. piece() cuts a new piece only
 * when none is half written and the gap has passed, and it returns the piece's unsent tail.
 * wrote() moves through that piece and, when the piece is done, sets the next piece's time from
 * pieceGap plus jitter. nextDue() tells the poll loop when it must wake again.
 */
#include "tests/realpath/segproxy/lane.h"

#include <algorithm>

namespace zanvik::realpath {

Lane::Lane(const DirectionSettings& settings, std::uint64_t seed)
    : settings_(settings), random_(seed) {}

void Lane::take(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    if (bytes.empty()) {
        return;
    }
    chunks_.push_back({{bytes.begin(), bytes.end()}, 0, now + settings_.latency});
    queued_ += bytes.size();
}

std::span<const std::uint8_t> Lane::piece(Clock::time_point now) {
    if (!writing()) {
        pending_.clear();
        pendingSent_ = 0;
        if (now < nextPiece_) {
            return {};
        }
        std::size_t limit = settings_.maxPiece;
        if (settings_.randomPieces) {
            // A fresh limit is drawn for each piece from the seeded generator, so a run with the
            // same seed cuts the same sizes.
            limit = std::uniform_int_distribution<std::size_t>(1, settings_.maxPiece)(random_);
        }
        // A piece may span several chunks. For example, a limit of 100 with ready chunks of 60 and
        // 70 bytes takes 60, then 40, and leaves the second chunk with used at 40.
        while (!chunks_.empty() && chunks_.front().ready <= now && pending_.size() < limit) {
            Chunk& chunk = chunks_.front();
            const std::size_t count =
                std::min(chunk.bytes.size() - chunk.used, limit - pending_.size());
            const auto from = chunk.bytes.begin() + static_cast<std::ptrdiff_t>(chunk.used);
            pending_.insert(pending_.end(), from, from + static_cast<std::ptrdiff_t>(count));
            chunk.used += count;
            queued_ -= count;
            if (chunk.used == chunk.bytes.size()) {
                chunks_.pop_front();
            }
        }
        if (!pending_.empty()) {
            ++piecesSent_;
            largestPiece_ = std::max(largestPiece_, pending_.size());
        }
    }
    return std::span<const std::uint8_t>(pending_).subspan(pendingSent_);
}

void Lane::wrote(std::size_t count, Clock::time_point now) {
    pendingSent_ += count;
    bytesSent_ += count;
    if (!writing()) {
        auto gap = pieceGap(settings_, pending_.size());
        if (settings_.jitter.count() > 0) {
            gap += std::chrono::microseconds(std::uniform_int_distribution<long>(
                0, static_cast<long>(settings_.jitter.count()))(random_));
        }
        nextPiece_ = now + gap;
    }
}

std::optional<Lane::Clock::time_point> Lane::nextDue() const {
    if (writing() || chunks_.empty()) {
        return std::nullopt;
    }
    return std::max(nextPiece_, chunks_.front().ready);
}

} // namespace zanvik::realpath
