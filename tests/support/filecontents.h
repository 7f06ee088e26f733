#pragma once

#include <filesystem>
#include <string>

namespace zanvik::testing {

// The whole file's bytes; empty when it cannot be read (missing, a folder, no permission).
std::string fileContents(const std::filesystem::path& path);

} // namespace zanvik::testing
