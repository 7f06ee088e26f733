#pragma once

// The per-user settings file, zanvik.conf: UTF-8 text, one setting a line as "key = value"
// (spaces around "=" optional), a line whose first non-blank character is "#" is a comment,
// lines without "=" and unknown keys are ignored. A UTF-8 byte order mark at the very start (as
// Windows' Notepad writes one) is not part of the first line.

#include <optional>
#include <string>
#include <string_view>

namespace zanvik::link {

// The value of the key in the settings text, with the white space around it removed; none when
// no line sets it. When several lines set it, the last one counts. Accepts any bytes.
std::optional<std::string> settingValue(std::string_view settingsText, std::string_view key);

} // namespace zanvik::link
