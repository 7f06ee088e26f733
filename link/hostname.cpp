/*
 * Checks a host name label by label before any lookup: one trailing dot is dropped, the total
 * length is bounded, each dot-separated label must be 1 to maxHostLabelLength name characters, and
 * the last label must hold a non-digit.
 */
#include "link/hostname.h"

#include "link/linklimits.h"

#include <algorithm>

namespace zanvik::link {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '-' || c == '_';
}

} // namespace

bool isLookupableHostName(std::string_view name) {
    if (name.ends_with('.')) {
        name.remove_suffix(1);
    }
    // The length check runs after the trailing dot is removed, so "a." counts as 1 byte.
    if (name.empty() || name.size() > maxHostNameLength) {
        return false;
    }
    std::string_view lastLabel;
    // Each pass cuts one label off the front, so "img.example" is checked as "img", then
    // "example".
    while (!name.empty()) {
        const std::size_t dot = name.find('.');
        const std::string_view label = name.substr(0, dot);
        if (label.empty() || label.size() > maxHostLabelLength ||
            !std::all_of(label.begin(), label.end(), isNameCharacter)) {
            return false;
        }
        lastLabel = label;
        if (dot == std::string_view::npos) {
            break;
        }
        name.remove_prefix(dot + 1);
        if (name.empty()) {
            return false; // two dots at the end
        }
    }
    return !std::all_of(lastLabel.begin(), lastLabel.end(), isDigit);
}

} // namespace zanvik::link
