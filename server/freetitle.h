#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zanvik::server {

// How many titles storeUnderFreeTitle tries, the plain title included, before it gives up: a
// thousand pictures under one title is a flood, not a gallery, and each try costs a lookup.
inline constexpr int maxTitleSuffix = 1000;

// The n-th candidate for a title whose plain form is taken: n = 1 is the title itself, n >= 2
// is the title followed by "(n)" (ASCII parentheses). When that would be longer than maxBytes,
// the title is cut first, at a GBK character boundary (a byte 0x81-0xFE leads a two-byte
// character), so the result is at most maxBytes long and never ends in half a character.
// Empty when not even the suffix alone fits.
std::string titleCandidate(std::string_view title, int n, std::size_t maxBytes);

} // namespace zanvik::server
