// Mouse events of picture boxes in the Win32 layer, through the system's input queue: a press
// raises leftButtonDown on the box under the pointer, a release leftButtonUp on the box under the
// pointer when the button goes up, whichever box it went down on; each carries its place in that
// box's client area.
#include "tests/foundation/windows/win32/win32testing.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik {
namespace {

struct Seen {
    std::string what;
    MouseEvent event;
};
std::vector<Seen> seen;

MouseHandler record(const char* what) {
    return [what](Window&, const MouseEvent& event) { seen.push_back({what, event}); };
}

const WindowDefinition& boxesWindow() {
    static const WindowDefinition definition{.caption = "boxes",
                                             .outerSize = {326, 148},
                                             .controls = {
                                                 {.kind = ControlKind::PictureBox,
                                                  .name = "left",
                                                  .place = {10, 10, 140, 100},
                                                  .leftButtonDown = record("left down"),
                                                  .leftButtonUp = record("left up")},
                                                 {.kind = ControlKind::PictureBox,
                                                  .name = "right",
                                                  .place = {160, 10, 140, 100},
                                                  .leftButtonDown = record("right down"),
                                                  .leftButtonUp = record("right up")},
                                             }};
    return definition;
}

POINT toScreen(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

TEST(PictureBoxMouse, TheReleaseGoesToTheBoxUnderThePointer) {
    testing::layer();
    seen.clear();
    Window& window = testing::openModeless(boxesWindow());
    HWND left = window.control("left").widget();
    HWND right = window.control("right").widget();
    testing::sendMouseMove(toScreen(left, {20, 30}));
    testing::sendLeftButton(toScreen(left, {20, 30}), true);
    testing::sendMouseMove(toScreen(right, {40, 50}));
    testing::sendLeftButton(toScreen(right, {40, 50}), false);
    EXPECT_TRUE(testing::pumpUntil([] { return seen.size() >= 2; }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what, "left down");
    EXPECT_EQ(seen[0].event.x, 20);
    EXPECT_EQ(seen[0].event.y, 30);
    EXPECT_EQ(seen[1].what, "right up");
    EXPECT_EQ(seen[1].event.x, 40);
    EXPECT_EQ(seen[1].event.y, 50);
    EXPECT_EQ(seen[1].event.modifiers, 0);
    window.close();
    processPendingEvents();
}

TEST(PictureBoxMouse, ADisabledWindowsBoxesRaiseNothing) {
    testing::layer();
    seen.clear();
    Window& window = testing::openModeless(boxesWindow());
    window.setDisabled(true);
    HWND left = window.control("left").widget();
    testing::sendMouseMove(toScreen(left, {20, 30}));
    testing::sendLeftButton(toScreen(left, {20, 30}), true);
    testing::sendLeftButton(toScreen(left, {20, 30}), false);
    // A stretch of the loop in which the press and release would have been handled.
    testing::pumpUntil([] { return !seen.empty(); }, std::chrono::milliseconds(300));
    EXPECT_TRUE(seen.empty());
    window.setDisabled(false);
    window.close();
    processPendingEvents();
}

} // namespace
} // namespace zanvik
