#include "link/serversetting.h"

#include "link/linklimits.h"
#include "link/serveraddress.h"
#include "link/settingsfile.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace zanvik::link {

namespace {

constexpr std::string_view serverKey = "server";

std::string readAtMost(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

} // namespace

Text serverAddressSetting() {
    const std::string path = settingsFilePath();
    const std::optional<std::string> value =
        path.empty() ? std::nullopt
                     : settingValue(readAtMost(path, maxSettingsFileBytes), serverKey);
    if (!value || value->empty()) {
        return Text(protocol::SERVER_ADDRESS);
    }
    // A zero byte would cut the Text short into another name: such a value gives the empty
    // address, with which connecting fails at once.
    if (value->find('\0') != std::string::npos) {
        return Text();
    }
    return Text(*value);
}

} // namespace zanvik::link
