#include "link/serversetting.h"

// windows.h first: shlobj.h builds on it.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

namespace zanvik::link {

namespace {

// Below the user's application-data folder (the roaming one, which follows the user from
// machine to machine, as a setting should).
constexpr const char* settingsBelowAppData = "\\zanvik\\zanvik.conf";

} // namespace

// The path is in the system's ANSI code page (GBK here), the form the narrow file functions of
// the C++ library take on Windows.
std::string settingsFilePath() {
    char folder[MAX_PATH] = {};
    if (::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK ||
        folder[0] == '\0') {
        return {};
    }
    return std::string(folder) + settingsBelowAppData;
}

} // namespace zanvik::link
