/*
 * Points XDG_CONFIG_HOME at a scratch folder while the object lives, and writes zanvik/zanvik.conf
 * under it with exactly the given bytes, creating the folder and truncating any earlier file.
 */
#include "tests/link/settingsfolder.h"

#include <fstream>
#include <string>

namespace zanvik::testing {

namespace fs = std::filesystem;

SettingsFolder::SettingsFolder() : pointed_{{"XDG_CONFIG_HOME", folder_.path().c_str()}} {}

fs::path SettingsFolder::settingsFile() const {
    return folder_.native("zanvik") / "zanvik.conf";
}

void SettingsFolder::writeSettings(std::string_view bytes) const {
    fs::create_directories(settingsFile().parent_path());
    std::ofstream out(settingsFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace zanvik::testing
