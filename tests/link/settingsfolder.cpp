#include "tests/link/settingsfolder.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace zanvik::testing {

namespace fs = std::filesystem;

SettingsFolder::SettingsFolder() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        hadOld_ = true;
        old_ = old;
    }
    ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
}

SettingsFolder::~SettingsFolder() {
    if (hadOld_) {
        ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

fs::path SettingsFolder::settingsFile() const {
    return folder_.native("zanvik") / "zanvik.conf";
}

void SettingsFolder::writeSettings(std::string_view bytes) const {
    fs::create_directories(settingsFile().parent_path());
    std::ofstream out(settingsFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace zanvik::testing
