/*
 * Defines the launcher window: a prompt strip, four picture tiles with captions under them, a
 * decoration picture and a transparent note. Tiles 1 to 3 act as a press-then-release pair.
 * armTile sets the shared tileArmed flag in ProcessState, and the release handler made by
 * openOnRelease clears it, hides this window, runs the tile's window modally, then shows this
 * window again. Tile 4 opens the share window on press instead, without the flag and without
 * hiding. Destroying this window ends the program.
 */
#include "app/mainwindow.h"

#include "app/aboutwindow.h"
#include "app/processstate.h"
#include "app/tilewindows.h"
#include "assets/launcher/launcherpictures.h"
#include "foundation/windows/windowlayer.h"

namespace zanvik {
namespace {

using WindowSource = const WindowDefinition* (*)();

// Wraps the reference-returning getter in the WindowSource pointer form that the tile getters use,
// so openOnRelease can take all three tiles alike.
const WindowDefinition* aboutWindow() {
    return &aboutWindowDefinition();
}

// Only arms the tile; nothing opens until the release.
void armTile(Window& /*main*/, const MouseEvent& /*event*/) {
    processState().tileArmed = true;
}

// Tiles 1 to 3, on release: when armed, hide MainWindow, open the tile's window modally and
// show MainWindow again where it was. A window not yet in the build opens nothing.
MouseHandler openOnRelease(WindowSource target) {
    // Captures target by value, so each tile's handler keeps its own source.
    return [target](Window& main, const MouseEvent& /*event*/) {
        ProcessState& state = processState();
        // A release that finds the flag clear does nothing.
        if (!state.tileArmed) {
            return;
        }
        // The flag is cleared before the modal run, so a release that arrives during or after it
        // finds the flag clear.
        state.tileArmed = false;
        main.setVisible(false);
        // Pending events, the hide among them, are handled before the modal window opens.
        processPendingEvents();
        // With a null definition nothing opens, but this window is still shown again below.
        if (const WindowDefinition* window = target()) {
            loadWindow(*window, Modality::Modal);
        }
        main.setVisible(true);
    };
}

// Tile 4, on press: the share window, modally, with MainWindow left visible.
void openShareWindow(Window& /*main*/, const MouseEvent& /*event*/) {
    // Unlike tiles 1 to 3, this runs on press and leaves the main window visible behind the modal
    // one.
    if (const WindowDefinition* window = shareWindow()) {
        loadWindow(*window, Modality::Modal);
    }
}

void mainWindowDestroyed(Window& /*main*/) {
    // This gives the 0 that runZanvik returns when the main window closes.
    endProgram(0);
}

} // namespace

// The handler closures from openOnRelease are built with the static on the first call and kept
// from then on.
const WindowDefinition& mainWindowDefinition() {
    using H = HorizontalAlignment;
    using V = VerticalAlignment;
    constexpr auto picture = ControlKind::PictureBox;
    constexpr auto label = ControlKind::Label;
    constexpr auto hand = CursorShape::Hand;
    // Grey is the backing of every label; red is used for the tile captions and white for the
    // prompt.
    constexpr Colour grey = Colour::rgb(96, 96, 96);
    constexpr Colour white = Colour::rgb(255, 255, 255);
    constexpr Colour red = Colour::rgb(255, 0, 0);
    // The one font shared by every label in this window.
    constexpr FontSpec yaHei{.face = "微软雅黑", .height = 12, .gb2312 = true};
    // One control a row, to read side by side with the window's description.
    // clang-format off
    static const WindowDefinition definition{
        .caption = "Zanvik1.2",
        .outerSize = {469, 302},
        .backgroundPicture = launcherBackground,
        .backgroundMode = backgroundStretch,
        .willBeDestroyed = mainWindowDestroyed,
        .controls = {
            {.kind = label, .name = "标签4", .place = {8, 8, 440, 24},
             .text = "请先选择一个系列然后继续", .font = yaHei, .textColour = white,
             .backColour = grey, .horizontalAlignment = H::Centre,
             .verticalAlignment = V::Centre},
            {.kind = picture, .name = "图片框1", .place = {8, 40, 100, 120}, .cursor = hand,
             .border = Border::Single, .picture = tile1Picture,
             .displayMode = displayModeStretch, .leftButtonDown = armTile,
             .leftButtonUp = openOnRelease(designerWindow)},
            {.kind = label, .name = "标签1", .place = {8, 161, 100, 24}, .text = "设计图",
             .font = yaHei, .textColour = red, .backColour = grey,
             .horizontalAlignment = H::Centre, .verticalAlignment = V::Centre},
            {.kind = picture, .name = "图片框3", .place = {112, 40, 100, 120}, .cursor = hand,
             .border = Border::Single, .picture = tile3Picture,
             .displayMode = displayModeStretch, .leftButtonDown = armTile,
             .leftButtonUp = openOnRelease(galleryWindow)},
            {.kind = label, .name = "标签3", .place = {112, 161, 100, 24},
             .text = "斗图模式启动", .font = yaHei, .textColour = red, .backColour = grey,
             .horizontalAlignment = H::Centre, .verticalAlignment = V::Centre},
            {.kind = picture, .name = "图片框2", .place = {216, 40, 100, 120}, .cursor = hand,
             .border = Border::Single, .picture = tile2Picture,
             .displayMode = displayModeStretch, .leftButtonDown = armTile,
             .leftButtonUp = openOnRelease(aboutWindow)},
            {.kind = label, .name = "标签2", .place = {216, 161, 100, 24},
             .text = "关于Zanvik", .font = yaHei, .textColour = red, .backColour = grey,
             .horizontalAlignment = H::Centre, .verticalAlignment = V::Centre},
            {.kind = picture, .name = "图片框4", .place = {320, 40, 104, 120}, .cursor = hand,
             .border = Border::Single, .picture = tile4Picture,
             .displayMode = displayModeStretch, .leftButtonDown = openShareWindow},
            {.kind = label, .name = "标签5", .place = {320, 160, 104, 24}, .text = "上传分享",
             .font = yaHei, .textColour = red, .backColour = grey,
             .horizontalAlignment = H::Centre, .verticalAlignment = V::Centre},
            {.kind = picture, .name = "图片框5", .place = {8, 208, 80, 64},
             .picture = decorationPicture, .displayMode = displayModeStretch},
            {.kind = ControlKind::TransparentLabel, .name = "透明标签1",
             .place = {336, 240, 112, 24}, .text = "待更新......",
             .textColour = Colour::rgb(0, 0, 0), .horizontalAlignment = H::Left,
             .verticalAlignment = V::Centre},
        }};
    // clang-format on
    return definition;
}

} // namespace zanvik
