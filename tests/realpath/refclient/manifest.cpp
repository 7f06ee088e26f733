/*
 * Reads a manifest line by line into entries and loads picture files whole. Each non-empty line is
 * split at its first space: the part before it must be hex and is decoded into the title's bytes,
 * and the rest, spaces included, is the path. readManifest appends to entries and stops at the
 * first bad line.
 */
#include "tests/realpath/refclient/manifest.h"

#include "tests/realpath/refclient/gbktext.h"

#include <fstream>
#include <iterator>

namespace zanvik::realpath {

bool readManifest(const std::string& path, std::vector<ManifestEntry>& entries,
                  std::string& fault) {
    std::ifstream in(path);
    if (!in) {
        fault = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped blank lines still count, so the line number in a fault matches the file.
        ++number;
        if (line.empty()) {
            continue;
        }
        const auto space = line.find(' ');
        ManifestEntry entry;
        if (space == std::string::npos || !fromHex(line.substr(0, space), entry.title)) {
            fault = path + ":" + std::to_string(number) + ": expected HEXTITLE PATH";
            return false;
        }
        entry.path = line.substr(space + 1);
        entries.push_back(std::move(entry));
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace zanvik::realpath
