#pragma once

#include "foundation/values/bytebuffer.h"

namespace zanvik::link {

// What the first bytes from a server say about a connection on which the program announced the
// streamed mode. A server of ours answers with the acceptance before anything else; any other
// server answers only the tagged messages, and none of its replies starts like the acceptance.
// Bytes that could still be the front of the acceptance are held until they tell, so no time-out
// is needed: a tagged reply differs from it within its first two bytes.
class StreamOpening {
public:
    enum class Verdict { undecided, streamed, tagged };
    struct Read {
        Verdict verdict = Verdict::undecided;
        // streamed: the bytes after the acceptance (frames); tagged: every byte held so far,
        // this arrival's included, as one arrival; undecided: nothing.
        ByteBuffer rest;
    };

    // Takes the next arrival. After a verdict, it must not be called again.
    Read read(const ByteBuffer& arrival);

private:
    ByteBuffer held_;
};

} // namespace zanvik::link
