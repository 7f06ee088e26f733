#pragma once

// The reference client's own text rules, written apart from the program's values so that each
// checks the other: bytes up to the first zero make an arrival's text; a search and a split step
// over a double-byte character (a byte of 0x80 or above and the byte after it).

#include <string>
#include <string_view>
#include <vector>

namespace zanvik::realpath {

// The bytes before the first zero byte; all of them when there is none.
std::string textOf(std::string_view bytes);

// The 1-based position of the first occurrence of `needle` that starts on a character
// boundary of `text`, or -1. A lead byte followed by the end of the text ends the search.
int findOnBoundary(std::string_view text, std::string_view needle);

// The fields of `text` between separators found on character boundaries. The empty text has no
// fields; a trailing separator adds no empty field; a lead byte at the very end ends the scan.
std::vector<std::string> splitOnBoundary(std::string_view text, std::string_view separator);

// True when the tag lies in the arrival's text (up to its first zero byte) on a boundary.
bool arrivalHasTag(std::string_view arrival, std::string_view tag);

// The titles of a title-list arrival: its text less the first 13 bytes, split at ",".
std::vector<std::string> titlesOf(std::string_view arrival);

// Hex digits (two per byte) and back; fromHex gives nothing for an odd or non-hex input.
std::string toHex(std::string_view bytes);
bool fromHex(std::string_view hex, std::string& bytes);

} // namespace zanvik::realpath
