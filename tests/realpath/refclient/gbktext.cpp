/*
 * Implements the reference client's byte rules with plain index arithmetic, treating every byte of
 * 0x80 or above as the lead of a two-byte character. findOnBoundary and splitOnBoundary walk the
 * text the same way and try a match only at positions reached by those steps. arrivalHasTag and
 * titlesOf first cut an arrival at its first zero byte with textOf. toHex and fromHex carry raw
 * bytes, such as GBK titles, through plain text.
 */
#include "tests/realpath/refclient/gbktext.h"

namespace zanvik::realpath {
namespace {

constexpr std::size_t titleListTagLength = 13; // "[reqimgtitle]"

bool isLead(char byte) {
    return static_cast<unsigned char>(byte) >= 0x80;
}

} // namespace

std::string textOf(std::string_view bytes) {
    // find gives npos when there is no zero byte, and substr(0, npos) keeps the whole view.
    const auto zero = bytes.find('\0');
    return std::string(bytes.substr(0, zero));
}

int findOnBoundary(std::string_view text, std::string_view needle) {
    if (needle.empty()) {
        // An empty needle matches at position 1 of any non-empty text and nowhere in the empty
        // one.
        return text.empty() ? -1 : 1;
    }
    std::size_t at = 0;
    // Example: for bytes B0 A1 followed by [img], the try at 0 fails, lead byte B0 steps to 2, and
    // the match there returns 3. With a single B0 before the tag, the step to 2 leaves 4 bytes,
    // fewer than 5, and the result is -1.
    while (text.size() - at >= needle.size()) {
        if (text.substr(at, needle.size()) == needle) {
            return static_cast<int>(at) + 1;
        }
        if (isLead(text[at])) {
            if (at + 1 >= text.size()) {
                return -1;
            }
            at += 2;
        } else {
            at += 1;
        }
        if (at > text.size()) {
            return -1;
        }
    }
    return -1;
}

std::vector<std::string> splitOnBoundary(std::string_view text, std::string_view separator) {
    std::vector<std::string> fields;
    if (text.empty()) {
        return fields;
    }
    if (separator.empty()) {
        fields.emplace_back(text);
        return fields;
    }
    std::size_t start = 0;
    std::size_t at = 0;
    // Example: B0 A1, a comma, then B0 gives the field B0 A1 at the comma. The lone lead byte at
    // the end then breaks the scan, and the remainder B0 becomes the last field.
    while (text.size() - at >= separator.size()) {
        if (text.substr(at, separator.size()) == separator) {
            fields.emplace_back(text.substr(start, at - start));
            at += separator.size();
            start = at;
            continue;
        }
        if (isLead(text[at])) {
            if (at + 1 >= text.size()) {
                break;
            }
            at += 2;
        } else {
            at += 1;
        }
        if (at > text.size()) {
            break;
        }
    }
    // Only a non-empty remainder is kept, so a,b, ends with b and a lone comma gives a single
    // empty field.
    if (start < text.size()) {
        fields.emplace_back(text.substr(start));
    }
    return fields;
}

bool arrivalHasTag(std::string_view arrival, std::string_view tag) {
    return findOnBoundary(textOf(arrival), tag) != -1;
}

std::vector<std::string> titlesOf(std::string_view arrival) {
    const std::string text = textOf(arrival);
    // The first 13 bytes are dropped without checking that they are the tag, so xx[reqimgtitle]a
    // yields e]a. A text of 13 bytes or fewer gives no titles.
    const std::string rest =
        text.size() > titleListTagLength ? text.substr(titleListTagLength) : "";
    return splitOnBoundary(rest, ",");
}

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += digits[value >> 4];
        hex += digits[value & 15];
    }
    return hex;
}

bool fromHex(std::string_view hex, std::string& bytes) {
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    // An odd length is rejected before bytes is cleared; a bad digit later leaves in bytes the
    // pairs decoded before it.
    if (hex.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

} // namespace zanvik::realpath
