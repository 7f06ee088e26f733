#pragma once

#include "foundation/values/bytebuffer.h"
#include "protocol/streamframes.h"

#include <string>
#include <vector>

namespace zanvik::link {

// One message of the streamed mode as the windows take it. A picture comes in pieces as it
// arrives (so the gallery shows its progress and keeps one copy); every other kind comes whole,
// in one item.
struct StreamItem {
    protocol::FrameKind kind;
    ByteBuffer bytes;
    bool ends = true; // the last piece of its frame
};

// Reads the server's frames from the arrivals of a streamed connection, any cut of them.
// Holds at most one unfinished frame of a kind other than a picture (its limit in
// protocol::serverFrameRules). Once a frame breaks the rules, it reads nothing more.
class StreamReader {
public:
    // Appends the items the arrival completes; false when a frame breaks the rules (items before
    // it are still given).
    bool read(const ByteBuffer& arrival, std::vector<StreamItem>& items);

    // A frame has begun and not ended.
    bool midFrame() const { return frames_.midFrame(); }
    const std::string& fault() const { return frames_.fault(); }

private:
    protocol::FrameReader frames_{protocol::serverFrameRules};
    std::string assembling_;
};

} // namespace zanvik::link
