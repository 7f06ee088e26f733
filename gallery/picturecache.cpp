#include "gallery/picturecache.h"

#include "foundation/services/files.h"
#include "foundation/services/folders.h"
#include "foundation/values/operations.h"
#include "protocol/titlerule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace zanvik::gallery {

namespace {

constexpr std::string_view cacheSeparator = "/";
constexpr std::string_view cacheSuffix = ".jpg";

// Windows opens a device, not a file, for these names, whatever extension follows and with
// spaces before it: "CON.jpg" is the console, "COM1.jpg" a serial port.
constexpr std::array<std::string_view, 4> deviceNames{"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> numberedDeviceNames{"COM", "LPT"};

bool sameLetters(std::string_view name, std::string_view upperCase) {
    return name.size() == upperCase.size() &&
           std::equal(name.begin(), name.end(), upperCase.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

bool namesWindowsDevice(std::string_view title) {
    std::string_view stem = title.substr(0, title.find('.'));
    while (!stem.empty() && stem.back() == ' ') {
        stem.remove_suffix(1);
    }
    for (const std::string_view device : deviceNames) {
        if (sameLetters(stem, device)) {
            return true;
        }
    }
    if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9') {
        for (const std::string_view device : numberedDeviceNames) {
            if (sameLetters(stem.substr(0, 3), device)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The rule the server applies to every title it stores, so that every title the server lists
// is cached and no other title ever reaches the file system; and never a title that Windows
// reads as a device name (on every system, so that a cache folder holds the same files
// everywhere).
bool isSafeCacheTitle(const Text& title) {
    return !protocol::titleFault(title.bytes(), protocol::maxTitleBytes).has_value() &&
           !namesWindowsDevice(title.bytes());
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

// Titles that differ only in letter case ("Cat", "cat") name one file where the file system
// ignores case (Windows): each title reads only a file spelled exactly as its own name, and
// never writes over another title's file.
ByteBuffer readCachedPicture(const Text& title) {
    const std::optional<Text> path = cachePath(title);
    // readFileBytes opens exactly this name: no pattern matching, and a missing, empty or
    // unreadable file gives the empty buffer, which is a miss.
    return path && entrySpelledExactly(*path) ? readFileBytes(*path) : ByteBuffer();
}

bool writeCachedPicture(const Text& title, const ByteBuffer& picture) {
    const std::optional<Text> path = cachePath(title);
    if (!path || (fileExists(*path) && !entrySpelledExactly(*path))) {
        return false;
    }
    return writeFileBytes(*path, picture);
}

} // namespace zanvik::gallery
