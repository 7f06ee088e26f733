/*
 * Runs convert through the shell after changing into the given folder, discarding its error
 * output; a zero shell status counts as success.
 */
#include "tests/foundation/pictures/imagemagick.h"

#include <cstdlib>

namespace zanvik::testing {

bool runImageMagick(const std::filesystem::path& folder, const std::string& arguments) {
    const std::string command =
        "cd '" + folder.string() + "' && /usr/bin/convert " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace zanvik::testing
