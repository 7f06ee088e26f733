#pragma once

// A manifest lists pictures, newest first: one line per picture, its title as hex digits (the
// title's GBK bytes, exactly), a space, and the path of a file holding its bytes.

#include <string>
#include <vector>

namespace zanvik::realpath {

struct ManifestEntry {
    std::string title; // GBK bytes
    std::string path;
};

// The entries, or false with `fault` saying which line is wrong.
bool readManifest(const std::string& path, std::vector<ManifestEntry>& entries, std::string& fault);

// A whole file's bytes, or false.
bool readWholeFile(const std::string& path, std::string& bytes);

} // namespace zanvik::realpath
