/*
 * Refuses a picture at the first check that fails, cheapest first: the start marker, the header
 * parse, the pixel count, the scan count, and a full decode only when all of those pass.
 */
#include "server/jpegcheck.h"

#include "foundation/pictures/decodepicture.h"
#include "server/jpegscans.h"

namespace zanvik::server {

std::optional<std::string> jpegFault(std::span<const std::uint8_t> bytes, std::int64_t maxPixels,
                                     std::size_t maxScans) {
    // FF D8 starts the image and the third byte must open a marker; jpegScanCount begins its walk
    // at offset 2 on that basis.
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        return "is not a JPEG";
    }
    const ByteBuffer picture(bytes);
    const auto size = pictureSize(picture);
    if (!size) {
        return "has a JPEG header that does not parse";
    }
    // Multiplying in 64 bits keeps a large width times height from overflowing.
    if (static_cast<std::int64_t>(size->width) * size->height > maxPixels) {
        return "has " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels, more than " + std::to_string(maxPixels);
    }
    if (const auto scans = jpegScanCount(bytes); scans > maxScans) {
        return "has " + std::to_string(scans) + " scans, more than " + std::to_string(maxScans);
    }
    if (!decodePicture(picture)) {
        return "does not decode";
    }
    return std::nullopt;
}

} // namespace zanvik::server
