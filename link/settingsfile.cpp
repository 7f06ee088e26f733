/*
 * Splits the settings text into lines at each newline, trims the blanks around each line, skips
 * comment lines and lines without "=", and keeps the value of the last line whose trimmed key
 * matches.
 */
#include "link/settingsfile.h"

namespace zanvik::link {

namespace {

constexpr std::string_view blanks = " \t\r\f\v";
// Notepad on Windows starts a UTF-8 file with this mark.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // find_last_not_of cannot be npos here, since a non-blank was found; for "  a b \r" first is 2
    // and last is 4, giving "a b", so a CRLF line loses its carriage return.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::optional<std::string> settingValue(std::string_view settingsText, std::string_view key) {
    std::optional<std::string> value;
    if (settingsText.starts_with(byteOrderMark)) {
        settingsText.remove_prefix(byteOrderMark.size());
    }
    while (!settingsText.empty()) {
        const std::size_t end = settingsText.find('\n');
        const std::string_view line = trimmed(settingsText.substr(0, end));
        // A last line without a newline empties the view and ends the loop; a trailing newline
        // also leaves an empty view, so no extra empty line is read.
        settingsText =
            end == std::string_view::npos ? std::string_view() : settingsText.substr(end + 1);
        const std::size_t equals = line.find('=');
        // The '#' test runs on the trimmed line, so an indented comment is skipped too, even when
        // it holds "=".
        if (line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        // Only the first "=" splits the line: "server = a=b" gives the value "a=b".
        if (trimmed(line.substr(0, equals)) == key) {
            value = std::string(trimmed(line.substr(equals + 1)));
        }
    }
    return value;
}

} // namespace zanvik::link
