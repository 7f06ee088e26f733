#pragma once

#include <string_view>

namespace zanvik::link {

// True for a host name that may be looked up: labels of letters, digits, '-' and '_', 1 to 63
// bytes each, joined by single dots (one trailing dot allowed), at most 253 bytes in all, and a
// last label that is not all digits (that is a malformed dotted address, never a name).
// Everything else is refused before any lookup, so that no unusable value reaches the resolver
// (and the network).
bool isLookupableHostName(std::string_view name);

} // namespace zanvik::link
