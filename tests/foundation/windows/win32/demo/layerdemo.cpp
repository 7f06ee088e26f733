// A window with every kind of control of the layer, for looking at the Win32 backend by eye (a
// screenshot under Wine): a tab control with a picture and transparent captions over it, a group
// box with an edit box and a button, a list box with Chinese items, labels in the windows'
// fonts. Esc or the close button ends it; a timer may end it after the given milliseconds.
#include "assets/launcher/launcherpictures.h"
#include "assets/templates/templatepictures.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/answertimer.h"
#include "foundation/windows/fontsubstitutions.h"
#include "foundation/windows/listbox.h"
#include "foundation/windows/picturebytes.h"
#include "foundation/windows/windowlayer.h"

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace zanvik;

// Sends the system's caption-press message to the label "a1" so that the system runs its own move
// loop on it, and the user can drag the caption with the left button. The mouse event is ignored
// and the control is named outright, so this handler only suits "a1".
void captionPressed(Window& window, const MouseEvent&) {
    sendControlMessage(window.control("a1"), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

// The definition is a function-local static, built once on first call. main passes the same object
// to both loadWindow and openWindow. Closing the window ends the program with code 0 through
// willBeDestroyed. The captions "a1" (x 20..180, y 50..90) and "a2" (y 190..220) lie inside
// picture "a" (x 10..194, y 30..230) on page 0, so they are drawn over the picture. The "status"
// and "right" labels set a backColour, which the transparent ones do not.
const WindowDefinition& demoWindow() {
    static const WindowDefinition definition{
        .caption = "窗口层演示",
        .outerSize = {646, 449},
        .willBeDestroyed = [](Window&) { endProgram(0); },
        .controls = {
            {.kind = ControlKind::TabControl,
             .name = "tabs",
             .place = {0, 0, 330, 410},
             .font = FontSpec{.face = "SimSun", .height = 12},
             .pageTitles = {"模板甲", "模板乙"}},
            {.kind = ControlKind::PictureBox,
             .name = "a",
             .parent = "tabs",
             .page = 0,
             .place = {10, 30, 184, 200},
             .border = Border::Single,
             .picture = assets::templates::a,
             .displayMode = displayModeStretch},
            {.kind = ControlKind::TransparentLabel,
             .name = "a1",
             .parent = "tabs",
             .page = 0,
             .place = {20, 50, 160, 40},
             .text = "孩子 你需要治疗",
             .font = FontSpec{.face = "微软雅黑", .height = 16, .weight = 700, .gb2312 = true},
             .textColour = Colour::rgb(255, 255, 255),
             .horizontalAlignment = HorizontalAlignment::Centre,
             .wordWrap = true,
             .leftButtonDown = captionPressed},
            {.kind = ControlKind::TransparentLabel,
             .name = "a2",
             .parent = "tabs",
             .page = 0,
             .place = {20, 190, 160, 30},
             .text = "底部文字",
             .textColour = Colour::rgb(255, 255, 0),
             .horizontalAlignment = HorizontalAlignment::Centre,
             .verticalAlignment = VerticalAlignment::Bottom},
            {.kind = ControlKind::PictureBox,
             .name = "b",
             .parent = "tabs",
             .page = 1,
             .place = {10, 30, 300, 300},
             .picture = assets::templates::b,
             .displayMode = displayModeFit},
            {.kind = ControlKind::GroupBox,
             .name = "group",
             .parent = "tabs",
             .page = 0,
             .place = {10, 240, 300, 100},
             .text = "分组框"},
            {.kind = ControlKind::EditBox,
             .name = "edit",
             .parent = "group",
             .place = {10, 20, 180, 22},
             .tabStop = true,
             .text = "编辑框文字",
             .border = Border::Sunken},
            {.kind = ControlKind::Button,
             .name = "copy",
             .parent = "group",
             .place = {200, 18, 88, 24},
             .tabStop = true,
             .text = "复制图片(&C)"},
            {.kind = ControlKind::Label,
             .name = "status",
             .parent = "group",
             .place = {10, 55, 280, 30},
             .text = "标签：背景色不透明",
             .backColour = Colour::rgb(255, 240, 200)},
            {.kind = ControlKind::ListBox,
             .name = "list",
             .place = {340, 10, 150, 200},
             .tabStop = true,
             .font = FontSpec{.face = "微软雅黑", .height = 14, .gb2312 = true},
             .border = Border::Sunken,
             .items = {"熊猫头", "金馆长", "暴漫", "表情包"}},
            {.kind = ControlKind::PictureBox,
             .name = "tile",
             .place = {500, 10, 120, 120},
             .border = Border::Single,
             .picture = tile1Picture,
             .displayMode = displayModeFit},
            {.kind = ControlKind::Label,
             .name = "brush",
             .place = {340, 220, 290, 40},
             .text = "斗图神器 华文行楷",
             .font = FontSpec{.face = brushScriptFace, .height = 29, .gb2312 = true},
             .textColour = Colour::rgb(160, 0, 0)},
            {.kind = ControlKind::Label,
             .name = "right",
             .place = {340, 270, 290, 20},
             .text = "right aligned / 右对齐",
             .backColour = Colour::rgb(230, 230, 230),
             .horizontalAlignment = HorizontalAlignment::Right},
        }};
    // A reference to the static is returned, so it stays valid for the whole run.
    return definition;
}

} // namespace

int main(int argc, char** argv) {
    // The layer is built first and lives to the end of main, so every later window call runs while
    // it exists.
    WindowLayer layer(argc, argv);
    // The icon comes from the compiled-in resource bytes named by programIcon.
    layer.setProgramIcon(readPictureBytes(programIcon));
    // The timer is held in main's scope so it keeps running until the message loop returns. It
    // stays empty when no argument is given.
    std::unique_ptr<AnswerTimer> end;
    if (argc > 1) {
        // atoi gives 0 for text that is not a number, so for example "abc" asks for a timer of 0
        // milliseconds.
        end = std::make_unique<AnswerTimer>(std::chrono::milliseconds(std::atoi(argv[1])),
                                            [] { endProgram(0); });
        end->start();
    }
    // The window is loaded before it is opened; the list box tests use the same order.
    loadWindow(demoWindow(), Modality::Modeless);
    // openWindow can return null; then the added item is skipped and the loop still runs.
    if (Window* window = openWindow(demoWindow())) {
        // The list keeps items as bytes, so the added text is converted from UTF-8 to GBK first,
        // like the definition's own items.
        listAddItem(window->control("list"), gbkFromUtf8("程序加的项"));
    }
    // Runs until endProgram(0) is called, from the timer or from the window's destruction, and
    // returns what the loop gives back.
    return runMessageLoop();
}
