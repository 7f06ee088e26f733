#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zanvik::server {

// How many numbered titles storeUnderFreeTitle tries, the plain title included: a thousand
// pictures under one title is a flood, not a gallery, and each try costs a lookup.
inline constexpr int maxTitleSuffix = 1000;
// When every numbered title is taken (someone asked for all of them), this many titles with a
// random suffix are tried after them, so the picture is still stored under a title of its own.
inline constexpr int randomTitleTries = 4;
// The candidates storeUnderFreeTitle goes through: n = 1 to lastTitleCandidate.
inline constexpr int lastTitleCandidate = maxTitleSuffix + randomTitleTries;

// The n-th candidate for a title whose plain form is taken: n = 1 is the title itself, n >= 2
// is the title followed by "(n)" (ASCII parentheses). When that would be longer than maxBytes,
// the title is cut first, at a GBK character boundary (a byte 0x81-0xFE leads a two-byte
// character), so the result is at most maxBytes long and never ends in half a character.
// Empty when not even the suffix alone fits.
// Beyond maxTitleSuffix, the title followed by "(#" and 8 random hexadecimal digits and ")".
std::string titleCandidate(std::string_view title, int n, std::size_t maxBytes);

} // namespace zanvik::server
