#include "server/titlelist.h"

#include "protocol/protocolconstants.h"

namespace zanvik::server {

std::string_view titleListWithin(std::string_view message, std::size_t maxBytes) {
    if (message.size() <= maxBytes) {
        return message;
    }
    const std::size_t tag = protocol::titleListTag.size();
    // The "," that follows the last title to fit stands at maxBytes at the latest.
    const std::size_t comma = message.rfind(',', maxBytes);
    if (comma == std::string_view::npos || comma < tag) {
        return message.substr(0, tag);
    }
    return message.substr(0, comma);
}

} // namespace zanvik::server
