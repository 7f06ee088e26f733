/*
 * Picks how many bytes of a picture go into the next download part so that the client never reads
 * a part as a gallery tag, and tests whether a picture holds such a tag at all.
 */
#include "server/downloadparts.h"

#include "protocol/protocolconstants.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zanvik::server {

std::size_t nextPartLength(std::span<const std::uint8_t> rest, std::size_t maxPartBytes) {
    const std::size_t length = std::min(rest.size(), maxPartBytes);
    const auto part = rest.first(length);
    const auto zero = std::find(part.begin(), part.end(), std::uint8_t{0});
    const std::string_view text(reinterpret_cast<const char*>(part.data()),
                                static_cast<std::size_t>(zero - part.begin()));
    std::size_t cut = length;
    for (const auto tag : std::array{protocol::endOfPictureTag, protocol::titleListTag}) {
        const auto at = text.find(tag);
        if (at != std::string_view::npos) {
            // A tag found at offset 10 makes the part 11 bytes long, ending just after the tag's
            // first byte. Since at+1 is at least 1, a non-empty rest always moves forward.
            cut = std::min(cut, at + 1);
        }
    }
    return cut;
}

bool holdsGalleryTagText(std::span<const std::uint8_t> picture) {
    const std::string_view text(reinterpret_cast<const char*>(picture.data()), picture.size());
    return text.find(protocol::endOfPictureTag) != std::string_view::npos ||
           text.find(protocol::titleListTag) != std::string_view::npos;
}

} // namespace zanvik::server
