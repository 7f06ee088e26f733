/*
 * Reads a whole file as raw bytes, giving an empty string when the file cannot be opened.
 */
#include "tests/support/filecontents.h"

#include <fstream>
#include <sstream>

namespace zanvik::testing {

std::string fileContents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) {
        bytes << in.rdbuf();
    }
    return std::move(bytes).str();
}

} // namespace zanvik::testing
