/*
 * Maps each Request to its wire bytes. In the streamed mode these are a frame built by
 * protocol::frame from the payload's bytes. Otherwise they are the tagged message from
 * protocol/messages. chunkBytes passes an upload chunk through unchanged, or in the streamed mode
 * puts a frame header carrying its length in front of it.
 */
#include "link/requests.h"

#include "foundation/values/operations.h"
#include "protocol/messages.h"
#include "protocol/protocolconstants.h"
#include "protocol/streamframes.h"

namespace zanvik::link {

namespace {

using protocol::FrameKind;

ByteBuffer framed(FrameKind kind, const Text& payload) {
    return ByteBuffer::fromString(protocol::frame(kind, payload.bytes()));
}

} // namespace

ByteBuffer requestBytes(Request request, const Text& payload, bool streamed) {
    switch (request) {
    case Request::titleList:
        // The title-list frame carries no payload, so an empty Text is framed whatever payload was
        // given.
        return streamed ? framed(FrameKind::titleListRequest, Text())
                        : protocol::titleListRequest();
    case Request::picture:
        return streamed ? framed(FrameKind::pictureRequest, payload)
                        : protocol::pictureRequest(payload);
    case Request::nextPart:
        // An empty buffer tells the caller there is nothing to send for this request in the
        // streamed mode.
        return streamed ? ByteBuffer() : protocol::nextPartRequest();
    case Request::uploadTitle:
        return streamed ? framed(FrameKind::uploadTitle, payload)
                        : protocol::uploadTitleMessage(payload);
    case Request::uploadStart:
        return streamed ? ByteBuffer() : protocol::uploadStartMessage();
    case Request::uploadEnd:
        return streamed ? framed(FrameKind::uploadEnd, Text()) : protocol::endOfUploadMessage();
    }
    // Reached only for a value outside the enumerators; it gives the empty buffer.
    return {};
}

ByteBuffer chunkBytes(const ByteBuffer& chunk, bool streamed) {
    if (!streamed) {
        return chunk;
    }
    // A 1000-byte chunk becomes a header giving length 1000 followed by the same 1000 bytes.
    return concatBytes(ByteBuffer::fromString(protocol::frameHeader(
                           FrameKind::uploadChunk, static_cast<std::uint32_t>(byteLength(chunk)))),
                       chunk);
}

} // namespace zanvik::link
