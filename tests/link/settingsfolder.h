#pragma once

#include "tests/support/environmentoverride.h"
#include "tests/support/scratchfolder.h"

#include <filesystem>
#include <string_view>

namespace zanvik::testing {

// A fresh configuration folder for the test's lifetime: XDG_CONFIG_HOME points at a new empty
// folder, and is put back (and the folder removed) afterwards. So no test reads or writes the
// settings of the user who runs it.
class SettingsFolder final {
public:
    SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    // Writes zanvik/zanvik.conf with exactly these bytes.
    void writeSettings(std::string_view bytes) const;
    std::filesystem::path settingsFile() const;

private:
    ScratchFolder folder_{"zanvik-settings"};
    EnvironmentOverride pointed_;
};

} // namespace zanvik::testing
