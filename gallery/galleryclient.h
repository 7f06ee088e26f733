#pragma once

#include "app/processstate.h"
#include "foundation/values/text.h"
#include "gallery/download.h"
#include "link/serverclient.h"

#include <cstdint>

namespace zanvik::gallery {

// Where a gallery connects when it is not the program's image server (tests, tools).
struct ServerEndpoint {
    Text address;
    std::int32_t port = 0;
};

// The object of GalleryWindow's control "客户1": the window's connection and its download.
// Made while the window is built, destroyed with it. UI thread only.
class GalleryClient final {
public:
    GalleryClient(Window& window, link::ConnectRoutine connect)
        : server_(window, std::move(connect), &processState().streamRefusals) {}

    link::ServerClient& server() { return server_; }
    ImageServerLink& link() { return server_.link(); }
    Download& download() { return download_; }

private:
    link::ServerClient server_;
    Download download_;
};

// The GalleryClient of an open GalleryWindow.
GalleryClient& galleryClient(Window& window);

} // namespace zanvik::gallery
