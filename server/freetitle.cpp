/*
 * Builds the titles tried for a picture whose title is taken. titleCandidate picks the suffix for
 * attempt n, and cutAtCharacter trims the title by whole characters (two bytes for a GBK lead
 * byte) so that title and suffix fit the byte limit together.
 */
#include "server/freetitle.h"

#include <cstdio>
#include <random>

namespace zanvik::server {
namespace {

bool isLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// The longest prefix of title within room bytes that ends at a character boundary.
std::string_view cutAtCharacter(std::string_view title, std::size_t room) {
    std::size_t end = 0;
    while (end < title.size()) {
        // A lead byte in the last position has no second byte after it, so it counts as one byte.
        const std::size_t width =
            isLeadByte(static_cast<unsigned char>(title[end])) && end + 1 < title.size() ? 2 : 1;
        if (end + width > room) {
            break;
        }
        end += width;
    }
    return title.substr(0, end);
}

} // namespace

std::string titleCandidate(std::string_view title, int n, std::size_t maxBytes) {
    if (n <= 1) {
        return std::string(cutAtCharacter(title, maxBytes));
    }
    std::string suffix(1, '('); // built by appending: GCC 12 warns falsely on "(" + ...
    if (n <= maxTitleSuffix) {
        suffix += std::to_string(n);
    } else {
        std::random_device random;
        char digits[9] = {};
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
        suffix += '#';
        suffix += digits;
    }
    suffix += ')';
    if (suffix.size() > maxBytes) {
        return {};
    }
    // With maxBytes 6, title "abcdef" and n 2, the suffix "(2)" leaves 3 bytes, which gives
    // "abc(2)".
    return std::string(cutAtCharacter(title, maxBytes - suffix.size())) + suffix;
}

} // namespace zanvik::server
