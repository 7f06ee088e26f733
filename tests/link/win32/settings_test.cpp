// The settings file on Windows: zanvik\zanvik.conf in the user's application-data folder, read
// at each connect. Run in the test run's scratch Wine prefix, never the user's own.
#include "link/serveraddress.h"
#include "link/serversetting.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace zanvik {
namespace {

constexpr std::string_view suffix = "\\zanvik\\zanvik.conf";

TEST(WindowsSettingsFile, LiesInTheUsersApplicationDataFolder) {
    const std::string path = link::settingsFilePath();
    ASSERT_TRUE(path.ends_with(suffix)) << path;
    // The folder the system gives the user's programs for their settings, as the user's
    // environment names it too.
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(path.substr(0, path.size() - suffix.size()), appData);
}

// Writes the settings file for one test and removes it (and its folder) afterwards.
class SettingsFile final {
public:
    explicit SettingsFile(const std::string& text) : path_(link::settingsFilePath()) {
        folder_ = path_.substr(0, path_.rfind('\\'));
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        std::ofstream(path_, std::ios::binary) << text;
    }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
    ~SettingsFile() {
        ::DeleteFileA(path_.c_str());
        ::RemoveDirectoryA(folder_.c_str());
    }

private:
    std::string path_;
    std::string folder_;
};

TEST(WindowsSettingsFile, TheServerSettingIsReadFromIt) {
    const struct {
        const char* name;
        const char* fileText; // null: no file
        std::string expected;
    } cases[] = {
        {"no file", nullptr, std::string(protocol::SERVER_ADDRESS)},
        {"a server line", "server = images.example.org\r\n", "images.example.org"},
        {"empty value", "server =\r\n", std::string(protocol::SERVER_ADDRESS)},
        {"Notepad's byte order mark", "\xEF\xBB\xBFserver = 127.0.0.3\r\n", "127.0.0.3"},
        {"last line counts", "server = 10.0.0.1\nserver = 127.0.0.2\n", "127.0.0.2"},
    };
    for (const auto& c : cases) {
        if (c.fileText == nullptr) {
            EXPECT_EQ(link::serverAddressSetting(), Text(c.expected)) << c.name;
            continue;
        }
        const SettingsFile file(c.fileText);
        EXPECT_EQ(link::serverAddressSetting(), Text(c.expected)) << c.name;
    }
}

} // namespace
} // namespace zanvik
