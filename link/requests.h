#pragma once

// The program's requests to the image server, in the tagged protocol or the streamed mode.

#include "foundation/values/bytebuffer.h"
#include "foundation/values/text.h"

#include <cstdint>

namespace zanvik::link {

enum class Request : std::uint8_t {
    titleList,   // no payload
    picture,     // the title
    nextPart,    // tagged only: the streamed mode sends a picture whole
    uploadTitle, // the title
    uploadStart, // tagged only: the streamed mode's chunks follow the title directly
    uploadEnd,   // no payload
};

// The bytes of a request with its payload: the tagged message (tag, then the payload), or the
// streamed mode's frame. Empty for a request the streamed mode does not have.
ByteBuffer requestBytes(Request request, const Text& payload, bool streamed);

// An upload chunk: raw in the tagged protocol, a chunk frame in the streamed mode.
ByteBuffer chunkBytes(const ByteBuffer& chunk, bool streamed);

} // namespace zanvik::link
