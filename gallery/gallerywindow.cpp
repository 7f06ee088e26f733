/*
 * Builds the gallery window's definition: a fixed-size layout of a list box, a picture box, two
 * buttons, a red note label and a non-visual "客户1". The setUp of "客户1" attaches a GalleryClient
 * and sets that client's event handlers. The connect routine is captured into that setUp, so every
 * window made from one definition connects the same way. galleryWindowDefinition uses the
 * program's server setting, and galleryWindowDefinitionFor uses a given endpoint.
 */
#include "gallery/gallerywindow.h"

#include "assets/backgrounds/backgroundpictures.h"
#include "gallery/galleryhandlers.h"
#include "gallery/gallerytexts.h"
#include "gallery/sampletitles.h"
#include "link/connecttoserver.h"

namespace zanvik {

namespace gallery {

namespace {

// Attaches the window's GalleryClient to "客户1" and routes its link's events to the handlers.
NonVisualSetUp attachClient(link::ConnectRoutine connect) {
    // connect is moved into the closure, so the returned setUp owns it and hands it to each new
    // GalleryClient; the event lambdas keep a reference to the window they were set up for.
    return [connect = std::move(connect)](Window& window, Control& control) {
        control.attach<GalleryClient>(window, connect)
            .server()
            .setHandlers([&window] { dataArrived(window); },
                         [&window](link::ServerClient::Loss loss) { serverLost(window, loss); });
    };
}

} // namespace

WindowDefinition galleryWindowDefinitionFor(ServerEndpoint endpoint) {
    // endpoint is captured by value, so the definition carries its own address and port rather
    // than the user's server setting.
    return galleryWindowDefinitionWith([endpoint](ImageServerLink& link) {
        return link.connectTo(endpoint.address, endpoint.port);
    });
}

WindowDefinition galleryWindowDefinitionWith(link::ConnectRoutine connect) {
    // clang-format off
    WindowDefinition definition{
        .caption = caption::initial,
        .outerSize = {558, 410},
        .border = WindowBorder::Fixed,
        .closeButton = true,
        .minimiseButton = false,
        .maximiseButton = false,
        .backColour = Colour::buttonFace(),
        .backgroundPicture = assets::backgrounds::gallery,
        .backgroundMode = backgroundStretch,
        .escCloses = true,
        .created = windowCreated,
        .controls = {
            {.kind = ControlKind::ListBox,
             .name = listBoxName,
             .place = {16, 32, 208, 256},
             .tabStop = true,
             .border = Border::Sunken,
             .items = sampleTitles(),
             .listItemSelected = titleSelected},
            {.kind = ControlKind::PictureBox,
             .name = pictureBoxName,
             .place = {232, 32, 296, 264},
             .border = Border::None,
             .displayMode = displayModeNatural},
            {.kind = ControlKind::Button,
             .name = reconnectButtonName,
             .place = {16, 304, 80, 32},
             .tabStop = true,
             .text = "手动重连(&R)",
             .clicked = reconnectClicked},
            {.kind = ControlKind::Button,
             .name = pullListButtonName,
             .place = {120, 304, 128, 32},
             .tabStop = true,
             .text = "手动拉取列表(&U)",
             .clicked = pullListClicked},
            {.kind = ControlKind::TransparentLabel,
             .name = noteLabelName,
             .place = {48, 352, 176, 24},
             .text = "自动复制选定图片-粘贴即可发送",
             .textColour = Colour::rgb(0xFF, 0x00, 0x00),
             .horizontalAlignment = HorizontalAlignment::Left,
             .wordWrap = false},
            {.kind = ControlKind::NonVisual,
             .name = clientName,
             .setUp = attachClient(std::move(connect))},
        }};
    // clang-format on
    return definition;
}

} // namespace gallery

const WindowDefinition& galleryWindowDefinition() {
    // Built on the first call and kept for the whole run, which keeps the rule that a definition
    // outlives its windows; the address is still read at each connect, because connectToServer
    // reads the setting per call.
    static const WindowDefinition definition = gallery::galleryWindowDefinitionWith(
        [](ImageServerLink& link) { return protocol::connectToServer(link); });
    return definition;
}

} // namespace zanvik
