#include "gallery/picturecache.h"

#include "foundation/services/files.h"
#include "foundation/services/folders.h"
#include "foundation/values/operations.h"
#include "protocol/titlerule.h"

#include <string_view>

namespace zanvik::gallery {

namespace {

constexpr std::string_view cacheSeparator = "/";
constexpr std::string_view cacheSuffix = ".jpg";

} // namespace

// The rule the server applies to every title it stores, so that every title the server lists
// is cached and no other title ever reaches the file system.
bool isSafeCacheTitle(const Text& title) {
    return !protocol::titleFault(title.bytes(), protocol::maxTitleBytes).has_value();
}

std::optional<Text> cachePath(const Text& title) {
    if (!isSafeCacheTitle(title)) {
        return std::nullopt;
    }
    const Text folder = pictureCacheFolder();
    if (folder.empty()) {
        return std::nullopt;
    }
    return concatText(folder, Text(cacheSeparator), title, Text(cacheSuffix));
}

ByteBuffer readCachedPicture(const Text& title) {
    const std::optional<Text> path = cachePath(title);
    // readFileBytes opens exactly this name: no pattern matching, and a missing, empty or
    // unreadable file gives the empty buffer, which is a miss.
    return path ? readFileBytes(*path) : ByteBuffer();
}

bool writeCachedPicture(const Text& title, const ByteBuffer& picture) {
    const std::optional<Text> path = cachePath(title);
    return path && writeFileBytes(*path, picture);
}

} // namespace zanvik::gallery
