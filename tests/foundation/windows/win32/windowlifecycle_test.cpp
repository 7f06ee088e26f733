// Windows of the Win32 layer from opening to destruction: the modal loop and the exact state it
// gives back, closes deferred past the handler that asked for them, Esc and Tab, pending events
// and the end of the program.
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/win32/layerstate.h"
#include "tests/foundation/windows/win32/win32testing.h"
#include "tests/support/rowname.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace zanvik {
namespace {

// Record of what handlers and the timer saw; tests that read it clear it first. It is global
// because the static definitions' handlers capture nothing.
std::vector<std::string> journal;

const WindowDefinition& otherWindow() {
    static const WindowDefinition definition{.caption = "other", .outerSize = {200, 100}};
    return definition;
}

const WindowDefinition& modalWindow() {
    static const WindowDefinition definition{
        .caption = "modal", .outerSize = {200, 100}, .willBeDestroyed = [](Window&) {
            journal.push_back("modal destroyed");
        }};
    return definition;
}

// The modal window opens from a posted call, as from a handler, while the test's own call
// waits in the loop below it.
struct ModalRow {
    const char* name;
    // The state the other window is put in before the modal opens, and the state it must have
    // again after.
    bool otherDisabledBefore;
};

class ModalLoop : public ::testing::TestWithParam<ModalRow> {};

TEST_P(ModalLoop, DisablesEveryOtherWindowAndGivesBackItsExactState) {
    testing::layer();
    journal.clear();
    Window& other = testing::openModeless(otherWindow());
    other.setDisabled(GetParam().otherDisabledBefore);
    // From inside the nested loop: the other window is disabled, in the layer and the system.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        Window* modal = openWindow(modalWindow());
        Window* open = openWindow(otherWindow());
        journal.push_back(modal != nullptr ? "modal open" : "modal missing");
        if (open != nullptr) {
            journal.push_back(open->disabled() ? "other disabled" : "other enabled");
            // Checks the system's own enabled state too, not just the layer's flag.
            journal.push_back(IsWindowEnabled(open->widget()) != 0 ? "system enabled"
                                                                   : "system disabled");
        }
        if (modal != nullptr) {
            // Closing the modal from inside its own loop is what lets the loadWindow call below
            // return.
            modal->close();
        }
    });
    EXPECT_TRUE(loadWindow(modalWindow(), Modality::Modal));
    // Null here means the modal was gone by the time loadWindow returned.
    EXPECT_EQ(openWindow(modalWindow()), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"modal open", "other disabled", "system disabled",
                                                 "modal destroyed"}));
    // Both the layer's flag and the system state go back to the row's value. A window disabled
    // before the modal stays disabled, not re-enabled.
    EXPECT_EQ(other.disabled(), GetParam().otherDisabledBefore);
    EXPECT_EQ(IsWindowEnabled(other.widget()) == 0, GetParam().otherDisabledBefore);
    other.close();
    // Completes the close so the next case opens a fresh window.
    processPendingEvents();
}

INSTANTIATE_TEST_SUITE_P(Table, ModalLoop,
                         ::testing::Values(ModalRow{"OtherWasEnabled", false},
                                           ModalRow{"OtherWasDisabled", true}),
                         testing::rowName);

int closingClicks = 0;

const WindowDefinition& closingWindow() {
    static const WindowDefinition definition{
        .caption = "closing",
        .outerSize = {200, 100},
        .willBeDestroyed = [](Window&) { journal.push_back("destroyed"); },
        .controls = {{.kind = ControlKind::Button,
                      .name = "button",
                      .place = {10, 10, 80, 24},
                      .text = "按钮",
                      .clicked = [](Window& window) {
                          ++closingClicks;
                          // close only marks the window. The handler can still read its controls
                          // after the call.
                          window.close();
                          // Still whole: the window goes after this handler.
                          journal.push_back(window.control("button").text() == gbkFromUtf8("按钮")
                                                ? "readable after close"
                                                : "unreadable after close");
                          // Even pumping inside the handler does not destroy it. The window is no
                          // longer open but reports closing, and it goes only after this handler
                          // returns.
                          processPendingEvents();
                          journal.push_back(openWindow(closingWindow()) == nullptr &&
                                                    window.closing()
                                                ? "closing, not open"
                                                : "open");
                      }}}};
    return definition;
}

TEST(WindowLifecycle, CloseDuringAHandlerTakesEffectWhenItReturns) {
    testing::layer();
    journal.clear();
    closingClicks = 0;
    Window& window = testing::openModeless(closingWindow());
    HWND top = window.widget();
    // SendMessageA runs the click handler before returning, so both journal entries exist at the
    // next line.
    SendMessageA(window.control("button").widget(), BM_CLICK, 0, 0);
    EXPECT_EQ(closingClicks, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"readable after close", "closing, not open"}));
    // Destruction comes later, from the pumped loop, once the handler has returned.
    EXPECT_TRUE(
        testing::pumpUntil([] { return !journal.empty() && journal.back() == "destroyed"; }));
    EXPECT_EQ(IsWindow(top), 0);
    // The close and the pumps inside the handler still lead to one destruction only.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "destroyed"), 1);
}

const WindowDefinition& keysWindow(bool escCloses) {
    // Two definitions that differ only in escCloses. Each is a static object, so every call gives
    // the same reference. "no stop" has no tab stop, "disabled" is disabled and "hidden" is
    // invisible, so Tab should pass over all three.
    static const auto make = [](bool closes) {
        return WindowDefinition{
            .caption = "keys",
            .outerSize = {300, 200},
            .escCloses = closes,
            .controls = {
                {.kind = ControlKind::EditBox,
                 .name = "first",
                 .place = {10, 10, 100, 20},
                 .tabStop = true},
                {.kind = ControlKind::Button, .name = "no stop", .place = {10, 40, 80, 24}},
                {.kind = ControlKind::ListBox,
                 .name = "disabled",
                 .place = {120, 10, 80, 60},
                 .disabled = true,
                 .tabStop = true},
                {.kind = ControlKind::Button,
                 .name = "hidden",
                 .place = {10, 70, 80, 24},
                 .visible = false,
                 .tabStop = true},
                {.kind = ControlKind::Button,
                 .name = "second",
                 .place = {10, 100, 80, 24},
                 .tabStop = true},
                {.kind = ControlKind::EditBox,
                 .name = "third",
                 .place = {10, 130, 100, 20},
                 .tabStop = true},
            }};
    };
    static const WindowDefinition closing = make(true);
    static const WindowDefinition staying = make(false);
    return escCloses ? closing : staying;
}

struct KeyRow {
    const char* name;
    bool escCloses;
    bool closedAfterEsc;
};

class EscKey : public ::testing::TestWithParam<KeyRow> {};

TEST_P(EscKey, ClosesTheWindowOnlyWhenItsDefinitionSaysSo) {
    testing::layer();
    Window& window = testing::openModeless(keysWindow(GetParam().escCloses));
    HWND edit = window.control("first").widget();
    // Esc is posted to the edit box, not the top window. It has to reach the window's handling
    // from a child control.
    PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    processPendingEvents();
    EXPECT_EQ(window.closing(), GetParam().closedAfterEsc);
    // In the row where Esc does nothing, the window is closed by hand so the final check holds for
    // both rows.
    if (!window.closing()) {
        window.close();
    }
    processPendingEvents();
    EXPECT_EQ(openWindow(keysWindow(GetParam().escCloses)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, EscKey,
                         ::testing::Values(KeyRow{"EscCloses", true, true},
                                           KeyRow{"EscStays", false, false}),
                         testing::rowName);

TEST(WindowLifecycle, TabWalksTheTabStopsInStoredOrderAndRoundAgain) {
    testing::layer();
    Window& window = testing::openModeless(keysWindow(true));
    SetFocus(window.control("first").widget());
    std::vector<std::string> visited;
    for (int step = 0; step < 3; ++step) {
        // Tab is posted to whichever control has the focus. After pumping, the new focus is
        // matched against the window's controls by widget.
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        processPendingEvents();
        for (const auto& control : window.controls()) {
            if (control->widget() == GetFocus()) {
                visited.emplace_back(control->name());
            }
        }
    }
    // Starting at first, the walk skips "no stop", the disabled list box and the hidden button:
    // second, third, then round to first.
    EXPECT_EQ(visited, (std::vector<std::string>{"second", "third", "first"}));
    window.close();
    processPendingEvents();
}

TEST(WindowLifecycle, ADisabledControlPassesTheFocusOnAndTakesItBack) {
    testing::layer();
    Window& window = testing::openModeless(keysWindow(true));
    Control& first = window.control("first");
    SetFocus(first.widget());
    // Disabling the focused control moves the focus on to the next usable tab stop. Here that is
    // "second", past the same three skipped controls. Enabling it again brings the focus back.
    first.setDisabled(true);
    EXPECT_EQ(GetFocus(), window.control("second").widget());
    first.setDisabled(false);
    EXPECT_EQ(GetFocus(), first.widget());
    window.close();
    processPendingEvents();
}

TEST(PendingEvents, RunsWhatWaitsAndReturnsWithAnEmptyQueue) {
    testing::layer();
    Window& window = testing::openModeless(otherWindow());
    int ran = 0;
    // The routine is queued for the window and runs only in the next processPendingEvents.
    testing::layer().state().postHandler(window, [&ran] { ++ran; });
    processPendingEvents();
    EXPECT_EQ(ran, 1);
    processPendingEvents(); // nothing waits: returns at once
    MSG left{};
    // PM_QS_POSTMESSAGE with PM_NOREMOVE looks only at posted messages. 0 means none was left
    // behind.
    EXPECT_EQ(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE), 0);
    window.close();
    processPendingEvents();
}

TEST(PendingEvents, LeavesAWaitingQuitMessageInTheQueue) {
    testing::layer();
    PostQuitMessage(7);
    // A pending WM_QUIT must survive this, with its code 7, for whoever reads the queue next.
    processPendingEvents();
    MSG quit{};
    ASSERT_NE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE), 0);
    EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(quit.wParam, 7u);
}

// The exit routines append 1 and 2. The ending window's willBeDestroyed would append 99.
std::vector<int> exitOrder;

const WindowDefinition& endingWindow() {
    static const WindowDefinition definition{
        .caption = "ending", .outerSize = {200, 100}, .willBeDestroyed = [](Window&) {
            exitOrder.push_back(99);
        }};
    return definition;
}

TEST(EndProgram, RunsTheRoutinesOnceInOrderAndDestroysWindowsSilently) {
    testing::layer();
    exitOrder.clear();
    Window& window = testing::openModeless(endingWindow());
    HWND top = window.widget();
    addExitRoutine([] { exitOrder.push_back(1); });
    addExitRoutine([] { exitOrder.push_back(2); });
    // Exit routines run in the order they were added. The window is destroyed without its
    // willBeDestroyed, since 99 never appears.
    endProgram(-3);
    endProgram(5); // only the first call counts
    EXPECT_EQ(exitOrder, (std::vector<int>{1, 2}));
    EXPECT_EQ(IsWindow(top), 0);
    EXPECT_EQ(testing::layer().endedWithCode(), 0);
    // After the end, no window loads and runMessageLoop returns 0 at once.
    EXPECT_FALSE(loadWindow(endingWindow(), Modality::Modeless));
    EXPECT_EQ(runMessageLoop(), 0);
}

} // namespace
} // namespace zanvik
