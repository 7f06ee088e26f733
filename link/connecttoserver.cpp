/*
 * Connects a link to the image server, using the user's current address setting and the fixed
 * SERVER_PORT.
 */
#include "link/connecttoserver.h"

#include "link/serversetting.h"
#include "protocol/protocolconstants.h"

namespace zanvik::protocol {

bool connectToServer(ImageServerLink& link) {
    return link.connectTo(link::serverAddressSetting(), SERVER_PORT);
}

} // namespace zanvik::protocol
