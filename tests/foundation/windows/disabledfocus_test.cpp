// The keyboard focus of a control that is disabled and enabled again: it comes back to the
// control that had it, unless it was moved elsewhere meanwhile.
#include "tests/support/rowname.h"
#include "windowtesting.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace zanvik {
namespace {

// Three tab-stop controls, in the order list, button, edit. "list" is the one the cases disable
// and enable again.
const WindowDefinition& focusWindow() {
    static const WindowDefinition definition{.caption = "focus",
                                             .outerSize = {306, 228},
                                             .controls = {
                                                 {.kind = ControlKind::ListBox,
                                                  .name = "list",
                                                  .place = {0, 0, 150, 120},
                                                  .tabStop = true,
                                                  .items = {"a", "b", "c"}},
                                                 {.kind = ControlKind::Button,
                                                  .name = "button",
                                                  .place = {160, 0, 80, 24},
                                                  .tabStop = true,
                                                  .text = "button"},
                                                 {.kind = ControlKind::EditBox,
                                                  .name = "edit",
                                                  .place = {160, 40, 80, 24},
                                                  .tabStop = true},
                                             }};
    return definition;
}

struct FocusCase {
    const char* name;
    const char* focusedFirst;
    // Runs while "list" is disabled.
    std::function<void(Window&)> meanwhile;
    const char* focusedAfter; // once "list" is enabled again
};

// Each case opens a fresh modeless window and makes it the active window. The cases move focus
// with setFocus and with Tab key clicks.
class DisabledFocus : public ::testing::TestWithParam<FocusCase> {
protected:
    void SetUp() override {
        testing::layer();
        ASSERT_TRUE(loadWindow(focusWindow(), Modality::Modeless));
        window_ = &testing::openedWindow(focusWindow());
        window_->widget()->activateWindow();
        QApplication::setActiveWindow(window_->widget());
    }
    void TearDown() override {
        window_->close();
        processPendingEvents();
    }
    // A control counts as focused when it or any widget inside it has the focus, such as the
    // list's viewport. It returns "nothing" when the focus is outside all three.
    std::string focused() const {
        const QWidget* focus = window_->widget()->focusWidget();
        for (const char* name : {"list", "button", "edit"}) {
            QWidget* widget = window_->control(name).widget();
            if (focus != nullptr && (focus == widget || widget->isAncestorOf(focus))) {
                return name;
            }
        }
        return "nothing";
    }
    Window* window_ = nullptr;
};

// Pending events are run after each step, so any focus move the step causes has taken effect
// before the next check.
TEST_P(DisabledFocus, ComesBackUnlessMovedOnPurpose) {
    const FocusCase& row = GetParam();
    window_->control(row.focusedFirst).widget()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(focused(), row.focusedFirst);
    Control& list = window_->control("list");

    list.setDisabled(true);
    processPendingEvents();
    EXPECT_NE(focused(), "list") << "a disabled control keeps no focus";
    if (row.meanwhile) {
        row.meanwhile(*window_);
    }
    processPendingEvents();
    list.setDisabled(false);
    processPendingEvents();
    EXPECT_EQ(focused(), row.focusedAfter);
    EXPECT_TRUE(list.widget()->isEnabled());
}

// Disabling again while already disabled still restores the focus. A Tab from the user or a
// setFocus from the program meanwhile wins over restoring it. When another control had the focus
// first, disabling and enabling the list leaves it there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisabledFocus,
    ::testing::Values(FocusCase{"TheListHadItAndGetsItBack", "list", nullptr, "list"},
                      FocusCase{"DisabledTwiceStillGetsItBack", "list",
                                [](Window& window) { window.control("list").setDisabled(true); },
                                "list"},
                      FocusCase{"TheUserTabbedOnMeanwhile", "list",
                                [](Window& window) {
                                    QTest::keyClick(window.widget()->focusWidget(), Qt::Key_Tab);
                                },
                                "edit"},
                      FocusCase{"TheProgramMovedItMeanwhile", "list",
                                [](Window& window) {
                                    window.control("edit").widget()->setFocus(Qt::OtherFocusReason);
                                },
                                "edit"},
                      FocusCase{"AnotherControlHadItAndKeepsIt", "edit", nullptr, "edit"},
                      FocusCase{"TheButtonHadItAndKeepsIt", "button", nullptr, "button"}),
    zanvik::testing::rowName);

// Enabling a list that was never disabled leaves the focus on the edit box.
TEST(DisabledFocusSteps, AnEnableWithoutADisableMovesNothing) {
    testing::layer();
    ASSERT_TRUE(loadWindow(focusWindow(), Modality::Modeless));
    Window& window = testing::openedWindow(focusWindow());
    window.control("edit").widget()->setFocus(Qt::OtherFocusReason);
    window.control("list").setDisabled(false);
    EXPECT_EQ(window.widget()->focusWidget(), window.control("edit").widget());
    window.close();
    processPendingEvents();
}

} // namespace
} // namespace zanvik
