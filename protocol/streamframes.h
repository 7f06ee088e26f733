#pragma once

// The streamed mode that the program and its own image server speak once both have announced
// it on a connection (see protocol/README.md). Every connection starts in the tagged protocol.
// The program opens it with streamAnnouncement, one send, before anything else; a server of ours
// answers with streamAcceptance as the first bytes it ever sends on that connection, and from
// there on every message from the server is a frame. The program sends frames once it has read
// the acceptance; tagged messages it sent before that (always starting with "[") are still
// answered, in frames. A server that does not know the announcement ignores it or closes the
// connection; a client that never announced never sees a frame.
//
// A frame: one byte naming its kind, the payload's length as 4 bytes (big-endian, unsigned),
// then exactly that many payload bytes. Each kind has its own largest payload (frameRules), so a
// length that lies is refused as soon as the header is in, before anything is buffered.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanvik::protocol {

// The client's announcement. ASCII, and none of the tagged protocol's tags is part of it, so a
// server that looks for its tags anywhere in what arrives finds none of them here.
inline constexpr std::string_view streamAnnouncement = "[zanvik stream 1]";
// The server's answer, the first bytes it sends on a connection that announced. No reply of the
// tagged protocol starts like this (a title list, an accepted title, a picture, an end tag).
inline constexpr std::string_view streamAcceptance = "[zanvik stream 1 accepted]";

enum class FrameKind : std::uint8_t {
    // client to server
    titleListRequest = 'l', // empty
    pictureRequest = 'd',   // the title
    uploadTitle = 'u',      // the title; answered with uploadAccepted
    uploadChunk = 'c',      // 1 to CHUNK_SIZE picture bytes, sent without waiting for an answer
    uploadEnd = 'e',        // empty; answered with uploadStored or uploadRefused
    // server to client
    titleList = 'L',      // every stored title, newest first, joined by ","
    picture = 'P',        // the whole picture; empty when the title is not held
    uploadAccepted = 'A', // empty: the upload title was taken; chunks may follow
    uploadReceived = 'R', // 8 bytes: the picture bytes of the upload received so far
    uploadStored = 'S',   // the title the picture was stored under
    uploadRefused = 'F',  // one byte: an UploadRefusal, then an ASCII detail for logs
};

// Why the server did not store an upload.
enum class UploadRefusal : std::uint8_t {
    notAPicture = 1, // not a JPEG it can decode, or too many pixels
    tooLarge = 2,    // more bytes than the server takes for one picture
    storeFailed = 3, // the store could not keep it now (database away, disk full)
    serverBusy = 4,  // too many uploads at once; try again later
    badUpload = 5,   // chunks without a title, an end without chunks and the like
};

inline constexpr std::size_t frameHeaderBytes = 5;
inline constexpr std::size_t uploadReceivedBytes = 8;

// The largest payload each kind may carry, and the kinds one side reads.
struct FrameRule {
    FrameKind kind;
    std::uint32_t maxPayload;
};
// Titles in requests are cut by the server to its own limit; this only bounds what it buffers.
inline constexpr std::uint32_t maxFramedTitleBytes = 4096;
inline constexpr std::array clientFrameRules{
    FrameRule{FrameKind::titleListRequest, 0},
    FrameRule{FrameKind::pictureRequest, maxFramedTitleBytes},
    FrameRule{FrameKind::uploadTitle, maxFramedTitleBytes},
    FrameRule{FrameKind::uploadChunk, 2000},
    FrameRule{FrameKind::uploadEnd, 0},
};
// What the program accepts from a server: lists and pictures far above anything stored.
inline constexpr std::uint32_t maxFramedTitleListBytes = 32 * 1024 * 1024;
inline constexpr std::uint32_t maxFramedPictureBytes = 64 * 1024 * 1024;
inline constexpr std::array serverFrameRules{
    FrameRule{FrameKind::titleList, maxFramedTitleListBytes},
    FrameRule{FrameKind::picture, maxFramedPictureBytes},
    FrameRule{FrameKind::uploadAccepted, 0},
    FrameRule{FrameKind::uploadReceived, uploadReceivedBytes},
    FrameRule{FrameKind::uploadStored, maxFramedTitleBytes},
    FrameRule{FrameKind::uploadRefused, 1024},
};

// The 5 header bytes of a frame with a payload of `length` bytes.
std::string frameHeader(FrameKind kind, std::uint32_t length);
// A whole frame.
std::string frame(FrameKind kind, std::string_view payload = {});
// The payload of an uploadReceived frame, and back (nothing unless exactly 8 bytes).
std::string receivedPayload(std::uint64_t bytes);
std::optional<std::uint64_t> receivedCount(std::span<const std::uint8_t> payload);

// A piece of a frame's payload as it arrived: frames are read as a stream, so a large payload
// comes in pieces, in order. Every frame gives at least one piece (an empty payload, one empty
// piece), and its last piece has `ends` set.
struct FramePiece {
    FrameKind kind;
    std::span<const std::uint8_t> bytes; // points into what was fed, valid until the next feed
    std::uint32_t payloadLength = 0;     // of the whole frame
    bool ends = false;
};

// Reads frames from a byte stream, any cut of it. Never throws; holds at most a partial header
// (the payload pieces point into the caller's bytes). Once bad, it stays bad.
class FrameReader {
public:
    enum class Status { good, bad };

    explicit FrameReader(std::span<const FrameRule> rules) : rules_(rules) {}

    // Reads the bytes up to and including the end of the first frame that ends in them, and
    // appends a piece for each frame (or part of one) read; gives how many bytes it used: all
    // of them when no frame ends in them. Feed the rest again to read on. Goes bad when a frame
    // names a kind that this side does not read or a length above its kind's limit; pieces
    // before the fault are still given.
    std::size_t feed(std::span<const std::uint8_t> bytes, std::vector<FramePiece>& pieces);

    // A frame has begun and not ended: its header or payload is partly in.
    bool midFrame() const { return headerHeld_ > 0 || inPayload_; }
    Status status() const { return status_; }
    // Why it went bad, for a log line.
    const std::string& fault() const { return fault_; }

private:
    Status takeHeader(std::vector<FramePiece>& pieces);

    std::span<const FrameRule> rules_;
    std::array<std::uint8_t, frameHeaderBytes> header_{};
    std::size_t headerHeld_ = 0;
    bool inPayload_ = false;
    FrameKind kind_ = FrameKind::titleList;
    std::uint32_t length_ = 0;
    std::uint32_t left_ = 0;
    Status status_ = Status::good;
    std::string fault_;
};

} // namespace zanvik::protocol
