/*
 * Path helpers for GBK bytes. lastSeparatorAt walks the path one character at a time, stepping
 * over each lead byte's trail byte, and endsWithSeparator and lastPathPart build on it.
 * isDeviceName compares a name's stem with the reserved device names, ignoring ASCII case.
 */
#include "foundation/services/win32/pathparts.h"

#include <array>

namespace zanvik::services {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Lead bytes of code page 936: each starts a two-byte character.
bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

char upper(char c) {
    // Only ASCII letters fold; bytes of 0x80 and above stay as they are.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t lastSeparatorAt(std::string_view path) {
    std::size_t last = std::string_view::npos;
    // A lead byte skips its trail byte, so in B0 5C the 5C is never taken for a separator; a lead
    // byte at the end steps past size and ends the loop.
    for (std::size_t i = 0; i < path.size(); i += isLeadByte(path[i]) ? 2 : 1) {
        if (isSeparator(path[i])) {
            last = i;
        }
    }
    return last;
}

bool endsWithSeparator(std::string_view path) {
    const std::size_t last = lastSeparatorAt(path);
    // A path that is one separator, such as "\", gives last 0 and size 1, so it counts as ending
    // with one.
    return last != std::string_view::npos && last + 1 == path.size();
}

std::string_view lastPathPart(std::string_view path) {
    const std::size_t last = lastSeparatorAt(path);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

bool isDeviceName(std::string_view fileName) {
    // The system reads the name up to its first dot, without the spaces before that dot.
    std::string_view stem = fileName.substr(0, fileName.find('.'));
    // For "Com1 .tar.gz" the stem is "Com1 ", which is trimmed to "Com1".
    while (!stem.empty() && stem.back() == ' ') {
        stem.remove_suffix(1);
    }
    static constexpr std::array<std::string_view, 6> plain{"CON", "PRN",    "AUX",
                                                           "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view name : plain) {
        if (equalsIgnoringCase(stem, name)) {
            return true;
        }
    }
    // COM0 and LPT0 fail the digit test: only 1 to 9 count.
    return stem.size() == 4 &&
           (equalsIgnoringCase(stem.substr(0, 3), "COM") ||
            equalsIgnoringCase(stem.substr(0, 3), "LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

} // namespace zanvik::services
