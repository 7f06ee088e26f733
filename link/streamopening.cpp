/*
 * Collects the first arrivals and compares them with the acceptance until they match it, turn away
 * from it, or stay a front part of it.
 */
#include "link/streamopening.h"

#include "foundation/values/operations.h"
#include "protocol/streamframes.h"

#include <utility>

namespace zanvik::link {

StreamOpening::Read StreamOpening::read(const ByteBuffer& arrival) {
    held_ = concatBytes(std::move(held_), arrival);
    const std::string_view bytes = held_.asStringView();
    const std::string_view acceptance = protocol::streamAcceptance;
    // An acceptance cut over two arrivals is matched on the second call, and whatever follows it
    // there is given as the first frame bytes.
    if (bytes.starts_with(acceptance)) {
        return {Verdict::streamed, ByteBuffer::fromString(bytes.substr(acceptance.size()))};
    }
    // Still a front part of the acceptance (an empty arrival included): held_ keeps the bytes and
    // the verdict stays undecided.
    if (acceptance.starts_with(bytes)) {
        return {};
    }
    return {Verdict::tagged, std::exchange(held_, ByteBuffer())};
}

} // namespace zanvik::link
