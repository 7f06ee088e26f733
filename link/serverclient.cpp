#include "link/serverclient.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/window.h"
#include "link/linktexts.h"

namespace zanvik::link {

ServerClient::ServerClient(Window& window, ConnectRoutine connect)
    : window_(window), connect_(std::move(connect)) {}

bool ServerClient::connect() {
    open_ = connect_ && connect_(link_);
    window_.setCaption(gbkFromUtf8(open_ ? caption::connected : caption::connectFailed));
    return open_;
}

} // namespace zanvik::link
