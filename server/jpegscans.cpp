#include "server/jpegscans.h"

namespace zanvik::server {
namespace {

constexpr std::uint8_t markerPrefix = 0xFF;
constexpr std::uint8_t startOfScan = 0xDA;
constexpr std::uint8_t endOfImage = 0xD9;

// Markers that stand alone, with no length after them: TEM and the restart markers.
bool standsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

std::size_t jpegScanCount(std::span<const std::uint8_t> bytes) {
    std::size_t scans = 0;
    std::size_t at = 2; // after the start-of-image marker
    while (at + 1 < bytes.size()) {
        if (bytes[at] != markerPrefix) {
            break;
        }
        while (at + 1 < bytes.size() && bytes[at + 1] == markerPrefix) {
            ++at; // fill bytes
        }
        if (at + 1 >= bytes.size()) {
            break;
        }
        const std::uint8_t marker = bytes[at + 1];
        at += 2;
        if (marker == endOfImage) {
            break;
        }
        if (standsAlone(marker)) {
            continue;
        }
        if (at + 1 >= bytes.size()) {
            break;
        }
        const std::size_t length = (static_cast<std::size_t>(bytes[at]) << 8) | bytes[at + 1];
        if (length < 2) {
            break;
        }
        at += length;
        if (marker != startOfScan) {
            continue;
        }
        ++scans;
        // The scan's data runs to the next marker: FF followed by neither 00 (a stuffed FF) nor a
        // restart marker.
        while (at + 1 < bytes.size() && !(bytes[at] == markerPrefix && bytes[at + 1] != 0x00 &&
                                          !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7))) {
            ++at;
        }
    }
    return scans;
}

} // namespace zanvik::server
