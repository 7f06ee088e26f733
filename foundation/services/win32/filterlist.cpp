#include "foundation/services/win32/filterlist.h"

namespace zanvik::services {

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

std::string systemFilterList(const Text& filter) {
    // White space is ASCII, never the second byte of a character (those are 0x40 and above).
    std::string list(filter.bytes());
    while (!list.empty() && isWhiteSpace(list.back())) {
        list.pop_back();
    }
    if (list.empty()) {
        return list;
    }
    if (!list.ends_with("||")) {
        list += "||";
    }
    for (std::size_t i = 0; i < list.size(); i += isLeadByte(list[i]) ? 2 : 1) {
        if (list[i] == '|') {
            list[i] = '\0';
        }
    }
    return list;
}

} // namespace zanvik::services
