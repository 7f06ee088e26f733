#pragma once

#include "link/imageserverlink.h"

#include <functional>

namespace zanvik {

class Window;

namespace link {

// How a network window connects its link: connectToServer for the program's image server;
// tests and tools name another server.
using ConnectRoutine = std::function<bool(ImageServerLink&)>;

// What both network windows' control "客户1" is made of: the window's ImageServerLink, the
// routine that connects it, and the caption that tells the user how connecting went. Made with
// its window, destroyed with it; UI thread only (the link's sender() is for other threads).
class ServerClient final {
public:
    // An empty routine connects to nothing: every connect fails.
    ServerClient(Window& window, ConnectRoutine connect);
    ServerClient(const ServerClient&) = delete;
    ServerClient& operator=(const ServerClient&) = delete;

    ImageServerLink& link() { return link_; }

    // Connects (replacing any connection) and writes "连接图片服务器成功" or "连接图片服务器失败"
    // into the window's caption. True when connected.
    bool connect();

    // The last connect succeeded and the server has not closed the connection since.
    bool open() const { return open_; }
    // The server closed the connection (the disconnected event).
    void lost() { open_ = false; }

private:
    Window& window_;
    ConnectRoutine connect_;
    ImageServerLink link_;
    bool open_ = false;
};

} // namespace link
} // namespace zanvik
