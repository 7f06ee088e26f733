// Reads arbitrary bytes as an arrival from the image server. Checks that nothing crashes and
// that the title list is exactly the arrival's text after the list tag, cut at commas: joining
// the titles with "," gives that text back, less at most one trailing comma. The gallery's
// reading of an arrival keeps picture bytes only as the arrival's own front, asks for the next
// part only for a whole arrival of picture bytes, and puts an end tag right after bytes it kept.

#include "foundation/values/operations.h"
#include "protocol/arrivals.h"
#include "link/galleryarrival.h"
#include "protocol/protocolconstants.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zanvik;
    const ByteBuffer arrival(data, size);
    for (const std::string_view tag : {protocol::titleListTag, protocol::endOfPictureTag,
                                       protocol::titleAcceptedTag, protocol::nextChunkTag}) {
        const bool found = protocol::hasTag(arrival, tag);
        // A tag can only be found where its bytes stand before the first zero byte.
        if (found && textFromBytes(arrival).bytes().find(tag) == std::string_view::npos) {
            std::abort();
        }
    }

    const Text text = textFromBytes(arrival);
    const std::string_view rest =
        text.bytes().substr(std::min(text.bytes().size(), protocol::titleListTag.size()));
    std::string joined;
    bool first = true;
    for (const Text& title : protocol::titleListFrom(arrival)) {
        joined += first ? "" : ",";
        joined += title.bytes();
        first = false;
    }
    if (joined != rest && joined + "," != rest) {
        std::abort();
    }

    const protocol::GalleryArrival read = protocol::readGalleryArrival(arrival);
    const std::string_view whole = arrival.asStringView();
    const std::string_view kept = read.pictureBytes.asStringView();
    if (!whole.starts_with(kept)) {
        std::abort();
    }
    if (read.asksForNextPart && (kept != whole || read.endOfPicture || read.titles)) {
        std::abort();
    }
    if (!read.asksForNextPart && !kept.empty() &&
        (!read.endOfPicture || !whole.substr(kept.size()).starts_with(protocol::endOfPictureTag))) {
        std::abort();
    }
    return 0;
}
