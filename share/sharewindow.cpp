/*
 * Builds the share window's definition: its layout, its created handler, and two non-visual
 * controls whose setUp attaches an object to them, an OpenFileDialog to the dialog control and a
 * ShareClient to 客户1. The client's link is given handlers that pass each data arrival to
 * dataArrived and each loss to serverLost, so every step of an upload after the send button runs
 * through the share handlers. shareWindowDefinition builds one definition with connectToServer and
 * keeps it for the rest of the program. shareWindowDefinitionWith takes another connect routine
 * and answer time-out.
 */
#include "share/sharewindow.h"

#include "assets/backgrounds/backgroundpictures.h"
#include "foundation/services/openfiledialog.h"
#include "foundation/windows/control.h"
#include "foundation/windows/window.h"
#include "link/connecttoserver.h"
#include "share/shareclient.h"
#include "share/sharehandlers.h"
#include "share/sharetexts.h"

namespace zanvik {

namespace {

using namespace share;

// Attaches the window's ShareClient to 客户1 and gives its link the window's two handlers.
NonVisualSetUp clientSetUp(link::ConnectRoutine connect, std::chrono::milliseconds answerTimeout) {
    // The routine and time-out are captured by value, so each window made from this definition
    // gets its own client with the same routine.
    return [connect = std::move(connect), answerTimeout](Window& window, Control& control) {
        auto& client = control.attach<ShareClient>(window, connect);
        // The time-out is set during setUp, so it is in place before the created handler connects
        // and before any upload can begin.
        client.setAnswerTimeout(answerTimeout);
        // The handlers hold the window by reference. That holds while the client exists, since it
        // is attached to one of the window's controls and destroyed with the window.
        client.server().setHandlers(
            [&window] { dataArrived(window); },
            [&window](link::ServerClient::Loss loss) { serverLost(window, loss); });
    };
}

void dialogSetUp(Window& /*window*/, Control& control) {
    // browseClicked finds this dialog through the control named fileDialogName. Without it, browse
    // shows no dialog.
    control.attach<OpenFileDialog>();
}

} // namespace

namespace share {

WindowDefinition shareWindowDefinitionWith(link::ConnectRoutine connect,
                                           std::chrono::milliseconds answerTimeout) {
    using H = HorizontalAlignment;
    constexpr auto label = ControlKind::Label;
    constexpr auto edit = ControlKind::EditBox;
    constexpr auto button = ControlKind::Button;
    constexpr Colour face = Colour::buttonFace();
    constexpr Colour white = Colour::rgb(255, 255, 255);
    // One control a row, to read side by side with the window's description.
    // clang-format off
    return WindowDefinition{
        .caption = "",
        .outerSize = {423, 367},
        .border = WindowBorder::Fixed,
        .closeButton = true,
        .minimiseButton = true,
        .maximiseButton = false,
        .backColour = face,
        .backgroundPicture = assets::backgrounds::share,
        .backgroundMode = backgroundStretch,
        .escCloses = true,
        .created = windowCreated,
        .controls = {
            {.kind = label, .name = "标签1", .place = {14, 16, 66, 32}, .text = "标题(描述：",
             .backColour = face, .horizontalAlignment = H::Right},
            {.kind = edit, .name = titleBoxName, .place = {106, 20, 224, 24}, .tabStop = true,
             .backColour = white, .border = Border::Sunken},
            {.kind = label, .name = "标签3", .place = {16, 56, 314, 24},
             .text = "标题不超过10个字符（含中文）", .backColour = face,
             .horizontalAlignment = H::Right, .wordWrap = true},
            {.kind = label, .name = "标签2", .place = {14, 81, 66, 32}, .text = "选择图片：",
             .backColour = face, .horizontalAlignment = H::Right},
            {.kind = edit, .name = pathBoxName, .place = {106, 85, 224, 24}, .tabStop = true,
             .backColour = white, .border = Border::Sunken, .readOnly = true},
            {.kind = button, .name = browseButtonName, .place = {250, 112, 80, 26}, .tabStop = true,
             .text = "浏览（&F）", .clicked = browseClicked},
            {.kind = ControlKind::NonVisual, .name = fileDialogName, .setUp = dialogSetUp},
            {.kind = label, .name = "标签4", .place = {14, 136, 66, 32}, .text = "图片大小：",
             .backColour = face, .horizontalAlignment = H::Right},
            {.kind = label, .name = sizeLabelName, .place = {88, 140, 80, 24}, .backColour = face,
             .horizontalAlignment = H::Left},
            {.kind = ControlKind::PictureBox, .name = pictureBoxName, .place = {170, 152, 160, 130},
             .border = Border::None, .displayMode = displayModeStretch},
            {.kind = label, .name = "标签5", .place = {14, 176, 66, 32}, .text = "分辨率：",
             .backColour = face, .horizontalAlignment = H::Right},
            {.kind = label, .name = resolutionLabelName, .place = {88, 180, 80, 24},
             .backColour = face, .horizontalAlignment = H::Left},
            {.kind = button, .name = sendButtonName, .place = {32, 216, 96, 32}, .tabStop = true,
             .text = "发送分享（&S）", .clicked = sendClicked},
            {.kind = button, .name = reconnectButtonName, .place = {48, 256, 80, 32}, .tabStop = true,
             .text = "重连（&R）", .clicked = reconnectClicked},
            {.kind = ControlKind::TransparentLabel, .name = "透明标签1",
             .place = {32, 304, 344, 24}, .text = "发送前请认真填好图片上文字描述。禁黄！",
             .font = FontSpec{.face = "SimSun", .height = 12, .weight = 700},
             .textColour = Colour::rgb(255, 0, 0), .horizontalAlignment = H::Left},
            {.kind = ControlKind::NonVisual, .name = clientName,
             .setUp = clientSetUp(std::move(connect), answerTimeout)},
        }};
    // clang-format on
}

} // namespace share

const WindowDefinition& shareWindowDefinition() {
    // The function-local static is built once, on the first call, and lives until the program
    // exits. It therefore outlives every window made from it, as shareWindowDefinitionWith
    // requires.
    static const WindowDefinition definition = share::shareWindowDefinitionWith(
        [](ImageServerLink& link) { return protocol::connectToServer(link); });
    return definition;
}

} // namespace zanvik
