/*
 * Feeds each arrival to the frame reader and turns its pieces into items: picture pieces pass
 * through as they come, other kinds are collected in assembling_ until their frame ends.
 */
#include "link/streamreader.h"

namespace zanvik::link {

using protocol::FrameKind;

bool StreamReader::read(const ByteBuffer& arrival, std::vector<StreamItem>& items) {
    std::span<const std::uint8_t> rest = arrival.bytes();
    std::vector<protocol::FramePiece> pieces;
    // feed gives how many bytes it consumed; the loop stops once all are consumed or the reader
    // reports a fault, leaving the bytes after a fault unread.
    while (!rest.empty() && frames_.status() == protocol::FrameReader::Status::good) {
        pieces.clear();
        rest = rest.subspan(frames_.feed(rest, pieces));
        for (const protocol::FramePiece& piece : pieces) {
            if (piece.kind == FrameKind::picture) {
                // An empty picture still gives its one (empty) item.
                if (!piece.bytes.empty() || piece.ends) {
                    items.push_back({piece.kind, ByteBuffer(piece.bytes), piece.ends});
                }
                continue;
            }
            assembling_.append(reinterpret_cast<const char*>(piece.bytes.data()),
                               piece.bytes.size());
            // assembling_ carries an unfinished frame from one arrival to the next; clearing it at
            // each end keeps the next frame from starting with old bytes.
            if (piece.ends) {
                items.push_back({piece.kind, ByteBuffer::fromString(assembling_), true});
                assembling_.clear();
            }
        }
    }
    return frames_.status() == protocol::FrameReader::Status::good;
}

} // namespace zanvik::link
