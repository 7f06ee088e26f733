#pragma once

// The local picture cache: one file per title in the folder "images" of the run directory
// (or, for an installed program whose folder the user cannot write, the user's cache folder
// ~/.cache/zanvik/images; see pictureCacheFolder), named after the title with ".jpg" added,
// holding the picture's bytes as downloaded. The program never creates the folder beside
// itself, and never deletes a cache file; a file that holds no picture is downloaded again
// and replaced.
//
// A title comes from the network, so it reaches the file system only when it is safe as one
// file name (isSafeCacheTitle); every other title is never looked up nor stored. Look-ups are
// literal: "*" and "?" in a title name only the file of exactly that name.

#include "foundation/values/bytebuffer.h"
#include "foundation/values/text.h"

#include <optional>

namespace zanvik::gallery {

// True when the title (GBK) keeps the title rule that the server applies to every title it
// stores (protocol/titlerule.h): then it is one harmless file name inside the cache folder (no
// separator, pattern, control character, leading "." or "..", at most 120 bytes), and it does
// not name a Windows device (CON, PRN, AUX, NUL, COM1-9, LPT1-9 in any case, before any "." or
// spaces), which Windows would open instead of a file.
bool isSafeCacheTitle(const Text& title);

// pictureCacheFolder (foundation/services/folders.h), "/", the title and ".jpg"; none for a
// title that is not safe or when there is no cache folder.
std::optional<Text> cachePath(const Text& title);

// The cached picture of the title: the file's bytes, or the empty buffer when the title is not
// safe, or the file is missing, empty, unreadable or not a regular file. No wildcard matching,
// and no other spelling: where the file system ignores letter case, the file of "Cat" is not
// the picture of "cat".
ByteBuffer readCachedPicture(const Text& title);

// Creates or replaces the title's cache file with the bytes. False when the title is not safe,
// the folder "images" is missing, the write fails, or the file system already holds the file of
// a title that differs only in letter case (which it would overwrite).
bool writeCachedPicture(const Text& title, const ByteBuffer& picture);

} // namespace zanvik::gallery
