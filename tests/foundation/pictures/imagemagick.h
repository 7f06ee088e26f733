#pragma once

#include <filesystem>
#include <string>

namespace zanvik::testing {

// Runs the host's ImageMagick (/usr/bin/convert) with `arguments` (file names relative to
// `folder`, which is its working folder); true when it ran and exited with 0. Its messages are
// dropped. On Linux through the shell (imagemagickposix.cpp); in the Windows build, whose tests
// run under Wine, through Wine's start of a Unix program (imagemagickwine.cpp).
bool runImageMagick(const std::filesystem::path& folder, const std::string& arguments);

} // namespace zanvik::testing
