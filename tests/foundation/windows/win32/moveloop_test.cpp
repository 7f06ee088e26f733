// The move loop of a transparent label: the system's own, started by WM_NCLBUTTONDOWN with
// HTCAPTION from the label's leftButtonDown handler. The mouse goes through the system's input
// queue as a user's would; the steps inside the loop come from timers, which the system's loop
// dispatches.
#include "foundation/windows/answertimer.h"
#include "tests/foundation/windows/win32/win32testing.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zanvik {
namespace {

using namespace std::chrono_literals;

int loopsReturned = 0;

const WindowDefinition& dragWindow() {
    static const WindowDefinition definition{
        .caption = "drag",
        .outerSize = {406, 328},
        .controls = {
            {.kind = ControlKind::PictureBox,
             .name = "picture",
             .place = {20, 20, 300, 240},
             .backColour = Colour::rgb(200, 220, 240)},
            {.kind = ControlKind::TransparentLabel,
             .name = "caption",
             .place = {100, 100, 80, 30},
             .text = "拖我",
             .leftButtonDown =
                 [](Window& window, const MouseEvent&) {
                     sendControlMessage(window.control("caption"), WM_NCLBUTTONDOWN, HTCAPTION, 0);
                     ++loopsReturned;
                 }},
        }};
    return definition;
}

// The label's top-left corner in its parent's client area.
POINT placeInParent(HWND label) {
    RECT place{};
    GetWindowRect(label, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(label), reinterpret_cast<POINT*>(&place), 2);
    return {place.left, place.top};
}

struct DragRow {
    const char* name;
    bool escape;
    POINT expectedShift;
};

class MoveLoop : public ::testing::TestWithParam<DragRow> {};

TEST_P(MoveLoop, TheLabelFollowsThePointerWithinItsParent) {
    testing::layer();
    loopsReturned = 0;
    Window& window = testing::openModeless(dragWindow());
    HWND label = window.control("caption").widget();
    const POINT start = placeInParent(label);
    const POINT press = testing::screenCentreOf(label);
    const POINT target{press.x + 30, press.y + 20};
    // The steps inside the system's loop, each once the one before has been taken.
    std::vector<std::unique_ptr<AnswerTimer>> steps;
    const bool escape = GetParam().escape;
    steps.push_back(
        std::make_unique<AnswerTimer>(50ms, [target] { testing::sendMouseMove(target); }));
    steps.push_back(std::make_unique<AnswerTimer>(150ms, [escape, target] {
        if (escape) {
            testing::sendKey(VK_ESCAPE);
        }
        testing::sendLeftButton(target, false);
    }));
    testing::sendMouseMove(press);
    testing::sendLeftButton(press, true);
    for (auto& step : steps) {
        step->start();
    }
    EXPECT_TRUE(testing::pumpUntil([] { return loopsReturned == 1; }));
    const POINT end = placeInParent(label);
    EXPECT_EQ(end.x - start.x, GetParam().expectedShift.x);
    EXPECT_EQ(end.y - start.y, GetParam().expectedShift.y);
    window.close();
    processPendingEvents();
}

INSTANTIATE_TEST_SUITE_P(Table, MoveLoop,
                         ::testing::Values(DragRow{"Dropped", false, {30, 20}},
                                           DragRow{"EscapePutsItBack", true, {0, 0}}),
                         testing::rowName);

TEST(MoveLoop, ReturnsAtOnceWhenTheButtonIsUp) {
    testing::layer();
    loopsReturned = 0;
    Window& window = testing::openModeless(dragWindow());
    HWND label = window.control("caption").widget();
    const POINT start = placeInParent(label);
    testing::sendLeftButton(testing::screenCentreOf(window.control("picture").widget()), false);
    processPendingEvents();
    EXPECT_EQ(sendControlMessage(window.control("caption"), WM_NCLBUTTONDOWN, HTCAPTION, 0), 0);
    const POINT end = placeInParent(label);
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    window.close();
    processPendingEvents();
}

} // namespace
} // namespace zanvik
