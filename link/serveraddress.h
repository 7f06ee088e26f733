#pragma once

#include <string_view>

namespace zanvik::protocol {

// The build's default for the image server's address (the SERVER_ADDRESS setting, which the
// user's settings file may give instead, serversetting.h): a dotted IPv4 address or a host
// name, fixed when the program is built (the CMake cache variable SERVER_ADDRESS, 127.0.0.1
// unless set).
extern const std::string_view SERVER_ADDRESS;

} // namespace zanvik::protocol
