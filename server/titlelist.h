#pragma once

#include <cstddef>
#include <string_view>

namespace zanvik::server {

// The title-list answer cut to what one reply may carry: the tag, then as many of the titles
// (newest first) as fit whole within maxBytes, never a piece of one. `message` is the tag
// followed by titles joined by ","; a "," byte is never part of a two-byte character (those
// bytes are 0x40 and above), so every "," ends a title. Gives a prefix of `message`; the tag
// alone when not even the first title fits.
std::string_view titleListWithin(std::string_view message, std::size_t maxBytes);

} // namespace zanvik::server
