#include "link/galleryarrival.h"

#include "protocol/arrivals.h"
#include "protocol/protocolconstants.h"

#include <string>
#include <string_view>

namespace zanvik::protocol {

namespace {

// Bytes that may stand before an end tag as the rest of a picture part: their text holds
// neither tag, as the text of every picture part does.
bool canBePictureBytes(std::string_view bytes) {
    const ByteBuffer buffer = ByteBuffer::fromString(bytes);
    return !hasTag(buffer, endOfPictureTag) && !hasTag(buffer, titleListTag);
}

// A whole title list: its tag at the start, no zero byte, no end tag after it.
bool isWholeTitleList(std::string_view bytes) {
    return bytes.starts_with(titleListTag) && bytes.find('\0') == std::string_view::npos &&
           bytes.find(endOfPictureTag) == std::string_view::npos;
}

GalleryArrival endWith(std::string_view pictureBytes) {
    GalleryArrival read;
    read.pictureBytes = ByteBuffer::fromString(pictureBytes);
    read.endOfPicture = true;
    return read;
}

} // namespace

GalleryArrival readGalleryArrival(const ByteBuffer& arrival) {
    const std::string_view bytes = arrival.asStringView();

    // Picture bytes, then the end tag as the arrival's last bytes.
    if (bytes.size() > endOfPictureTag.size() && bytes.ends_with(endOfPictureTag)) {
        const std::string_view before = bytes.substr(0, bytes.size() - endOfPictureTag.size());
        if (canBePictureBytes(before)) {
            return endWith(before);
        }
    }
    // Optional picture bytes, the end tag, then a whole title list.
    const std::string endThenList = std::string(endOfPictureTag) + std::string(titleListTag);
    if (const std::size_t at = bytes.find(endThenList); at != std::string_view::npos) {
        const std::string_view before = bytes.substr(0, at);
        const std::string_view list = bytes.substr(at + endOfPictureTag.size());
        if (canBePictureBytes(before) && isWholeTitleList(list)) {
            GalleryArrival read = endWith(before);
            read.titles = titleListFrom(ByteBuffer::fromString(list));
            return read;
        }
    }

    GalleryArrival read;
    if (hasTag(arrival, endOfPictureTag)) {
        read.endOfPicture = true;
    } else if (hasTag(arrival, titleListTag)) {
        read.titles = titleListFrom(arrival);
    } else {
        read.pictureBytes = arrival;
        read.asksForNextPart = true;
    }
    return read;
}

} // namespace zanvik::protocol
