/*
 * Encodes and decodes streamed frames. frameHeader and frame write a kind byte and a big-endian
 * 4-byte length in front of the payload, and receivedPayload and receivedCount convert the 8-byte
 * big-endian upload count in both directions. FrameReader parses a stream cut anywhere: it keeps a
 * partial header between feeds and checks the kind and length against its rules in takeHeader once
 * all 5 bytes are in. It then hands out payload pieces that point into the caller's bytes, and
 * feed stops right after a frame ends so the caller can act on it before feeding the rest.
 */
#include "protocol/streamframes.h"

#include <algorithm>

namespace zanvik::protocol {

std::string frameHeader(FrameKind kind, std::uint32_t length) {
    std::string header(frameHeaderBytes, '\0');
    header[0] = static_cast<char>(kind);
    for (std::size_t i = 0; i < 4; ++i) {
        // The most significant byte comes first: a length of 300 (0x0000012C) gives 00 00 01 2C.
        header[1 + i] = static_cast<char>((length >> (8 * (3 - i))) & 0xFF);
    }
    return header;
}

std::string frame(FrameKind kind, std::string_view payload) {
    std::string whole = frameHeader(kind, static_cast<std::uint32_t>(payload.size()));
    whole += payload;
    return whole;
}

std::string receivedPayload(std::uint64_t bytes) {
    std::string payload(uploadReceivedBytes, '\0');
    for (std::size_t i = 0; i < uploadReceivedBytes; ++i) {
        // Also most significant byte first: 258 gives six zero bytes, then 01 02.
        payload[i] = static_cast<char>((bytes >> (8 * (uploadReceivedBytes - 1 - i))) & 0xFF);
    }
    return payload;
}

std::optional<std::uint64_t> receivedCount(std::span<const std::uint8_t> payload) {
    // Any other size, empty included, gives no count rather than a count read from part of the
    // bytes.
    if (payload.size() != uploadReceivedBytes) {
        return std::nullopt;
    }
    std::uint64_t count = 0;
    for (const std::uint8_t byte : payload) {
        count = (count << 8) | byte;
    }
    return count;
}

FrameReader::Status FrameReader::takeHeader(std::vector<FramePiece>& pieces) {
    const auto kind = static_cast<FrameKind>(header_[0]);
    const std::uint32_t length = (std::uint32_t{header_[1]} << 24) |
                                 (std::uint32_t{header_[2]} << 16) |
                                 (std::uint32_t{header_[3]} << 8) | std::uint32_t{header_[4]};
    const auto rule = std::find_if(rules_.begin(), rules_.end(),
                                   [kind](const FrameRule& r) { return r.kind == kind; });
    if (rule == rules_.end()) {
        fault_ = "a frame of unknown kind " + std::to_string(header_[0]);
        return status_ = Status::bad;
    }
    if (length > rule->maxPayload) {
        fault_ = "a frame of kind '" + std::string(1, static_cast<char>(kind)) + "' declares " +
                 std::to_string(length) + " bytes, more than its " +
                 std::to_string(rule->maxPayload);
        return status_ = Status::bad;
    }
    headerHeld_ = 0;
    kind_ = kind;
    length_ = length;
    left_ = length;
    // An empty frame has no payload bytes to wait for, so its one empty piece, marked as the end,
    // is given here.
    inPayload_ = length > 0;
    if (length == 0) {
        pieces.push_back({kind, {}, 0, true});
    }
    return Status::good;
}

std::size_t FrameReader::feed(std::span<const std::uint8_t> bytes,
                              std::vector<FramePiece>& pieces) {
    std::size_t used = 0;
    // Each pass takes at least one byte (a header byte, or payload bytes) or ends the loop.
    while (status_ == Status::good && used < bytes.size()) {
        if (!inPayload_) {
            // One header byte is taken per pass, so a header split across feeds is finished on a
            // later feed from header_ and headerHeld_.
            header_[headerHeld_++] = bytes[used++];
            if (headerHeld_ < frameHeaderBytes) {
                continue;
            }
            if (takeHeader(pieces) == Status::bad || !inPayload_) {
                break; // bad, or an empty frame has ended
            }
            continue;
        }
        const std::size_t take = std::min<std::size_t>(left_, bytes.size() - used);
        // take never exceeds left_, so left_ cannot wrap below zero.
        left_ -= static_cast<std::uint32_t>(take);
        inPayload_ = left_ > 0;
        pieces.push_back({kind_, bytes.subspan(used, take), length_, left_ == 0});
        used += take;
        // Stopping here leaves the bytes after a finished frame unused, and the returned count
        // tells the caller where to feed again.
        if (left_ == 0) {
            break;
        }
    }
    return used;
}

} // namespace zanvik::protocol
