#pragma once

#include "foundation/values/text.h"

#include <string>

namespace zanvik::link {

// The settings file of this user: "zanvik/zanvik.conf" in the user's configuration folder
// ($XDG_CONFIG_HOME, or ~/.config; the application-data folder on Windows). Empty when no such
// folder is known. Defined in settingsfilepath.cpp, one for each toolkit.
std::string settingsFilePath();

// The SERVER_ADDRESS setting: the value of the key "server" in the settings file, read now, so
// that a changed file counts at the next connect. The build's default (protocol::SERVER_ADDRESS)
// when the file or the key is absent or the value is empty. The value is given as it stands,
// whether or not it is an address: connecting then fails for one that cannot be used (a value
// holding a zero byte gives the empty Text, which fails too). At most
// maxSettingsFileBytes of the file are read.
Text serverAddressSetting();

} // namespace zanvik::link
