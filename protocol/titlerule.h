#pragma once

// One rule, shared by the image server and the gallery, for what a title may hold. A title is
// GBK bytes; it travels in the comma-joined title list and becomes a cache file name
// (title + ".jpg") on every client, so the rule covers both uses:
// - characters are read the way the client reads them: every byte 0x80-0xFF starts a
//   two-byte character. So 0x80 and 0xFF (which GBK alone would read as one byte or none) and a
//   lead byte without a GBK trail byte (0x40-0x7E, 0x80-0xFE) are refused: the client would pair
//   them with the next byte and swallow the "," between two titles. So are the few well-formed
//   pairs that the system's code page 936 cannot convert (FE50, A2E3, ...): no file name can
//   hold them;
// - no zero byte, no control character, none of , / \ : * ? " < > | (list separator, path
//   separators and characters no file system or pattern match takes), no leading "." (a hidden
//   file) and no ".." (a parent folder);
// - no protocol tag anywhere in its bytes (the client would read the list as another message).
// No Qt (only the GBK codec of the values): both the server and the desktop program link it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zanvik::protocol {

// The longest title in bytes: 120 GBK bytes are at most 180 bytes of UTF-8, so title + ".jpg"
// is a valid file name (255 bytes) in every client's cache folder.
inline constexpr std::size_t maxTitleBytes = 120;

// Nothing for a title that keeps the rule above, or why it does not.
std::optional<std::string> titleFault(std::string_view title, std::size_t maxBytes = maxTitleBytes);

// The title that a picture offered under `title` is stored under: every character that breaks
// the rule replaced rather than refused, so that nothing a user shares is lost to a title:
// , / \ : * ? " < > | and a "." that leads or stands next to another "." become their
// full-width forms (，／＼：＊？＂＜＞｜．); a control character or zero byte becomes the
// ideographic space; a byte that is no character by the client's reading becomes "？"; the
// "[" of a protocol tag becomes "［". The result is cut at a character's end to maxBytes, and
// an empty title becomes "未命名" ("untitled"). titleFault() of the result is always nothing.
std::string storableTitle(std::string_view title, std::size_t maxBytes = maxTitleBytes);

// The byte length of the longest prefix of `title` that ends at a character's end and holds
// at most maxBytes bytes, characters read as the client reads them.
std::size_t characterPrefixLength(std::string_view title, std::size_t maxBytes);

} // namespace zanvik::protocol
