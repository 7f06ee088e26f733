// The list box over the system's list: items that keep their bytes (GBK or not), and the one
// selection that the user's left button moves but never empties.
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/listbox.h"
#include "tests/foundation/windows/win32/win32testing.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>
#include <string>

namespace zanvik {
namespace {

// Counts the listItemSelected calls. It is shared by every test, so SetUp resets it to 0.
int selectedEvents = 0;

// The list is 180 high but holds only three items. This leaves empty room below them, which the
// click at y 170 in the step table uses. The label is there for the test on a control of another
// kind.
const WindowDefinition& listWindow() {
    static const WindowDefinition definition{
        .caption = "list",
        .outerSize = {306, 228},
        .controls = {
            {.kind = ControlKind::ListBox,
             .name = "list",
             .place = {0, 0, 150, 180}, // room below the last item
             .tabStop = true,
             .items = {"第一", "第二", "第三"},
             .listItemSelected = [](Window&) { ++selectedEvents; }},
            {.kind = ControlKind::Label, .name = "label", .place = {160, 0, 100, 20}},
        }};
    return definition;
}

// If an assertion in SetUp fails, window_ stays null and TearDown skips the close.
class ListBox : public ::testing::Test {
protected:
    void SetUp() override {
        testing::layer();
        selectedEvents = 0;
        ASSERT_TRUE(loadWindow(listWindow(), Modality::Modeless));
        window_ = openWindow(listWindow());
        ASSERT_NE(window_, nullptr);
    }
    // Closing the window and handling pending events removes it before the next test opens a new
    // one.
    void TearDown() override {
        if (window_ != nullptr) {
            window_->close();
            processPendingEvents();
        }
    }
    Control& list() const { return window_->control("list"); }
    // The raw handle is used to send list messages straight to the system's list, past the layer.
    HWND widget() const { return list().widget(); }
    Window* window_ = nullptr;
};

// Indexes -1 (no selection) and 3 (one past the end) both give an empty Text rather than failing.
TEST_F(ListBox, StartsWithTheDefinitionsItemsInGbkAndNoSelection) {
    ASSERT_EQ(listItemCount(list()), 3);
    EXPECT_EQ(listItemText(list(), 0), gbkFromUtf8("第一"));
    EXPECT_EQ(listItemText(list(), 2), gbkFromUtf8("第三"));
    EXPECT_EQ(listSelection(list()), -1);
    EXPECT_EQ(listItemText(list(), listSelection(list())), Text());
    EXPECT_EQ(listItemText(list(), 3), Text());
}

// The name field becomes the test's name through rowName. The bytes field can hold any bytes,
// including ones that are not valid GBK.
struct ItemRow {
    const char* name;
    std::string bytes;
};

class ListBoxItems : public ListBox, public ::testing::WithParamInterface<ItemRow> {};

// The definition already holds three items, so the first added item gets index 3 and the count
// becomes 4.
TEST_P(ListBoxItems, GiveBackExactlyTheBytesAdded) {
    const Text item(GetParam().bytes);
    const std::int32_t index = listAddItem(list(), item);
    ASSERT_EQ(index, 3);
    EXPECT_EQ(listItemCount(list()), 4);
    EXPECT_EQ(listItemText(list(), index).bytes(), GetParam().bytes);
    // What the system list shows is the same entry.
    EXPECT_EQ(SendMessageA(widget(), LB_GETCOUNT, 0, 0), 4);
}

// The rows cover ASCII, GBK, a trailing lead byte, an unassigned pair, a single high byte, bytes
// that are not UTF-8, and a 3002-byte item. Each must come back unchanged.
INSTANTIATE_TEST_SUITE_P(Table, ListBoxItems,
                         ::testing::Values(ItemRow{"Ascii", "picture 12"},
                                           ItemRow{"Gbk", "\xD6\xD0\xCE\xC4\xB1\xEA\xCC\xE2"},
                                           ItemRow{"LoneLeadByteAtTheEnd", "abc\x81"},
                                           ItemRow{"UnassignedPair", "\xA2\xE3x"},
                                           ItemRow{"EuroByte", "\x80"},
                                           ItemRow{"NotUtf8", "\xFF\xFE\xC0\xAF"},
                                           ItemRow{"Long", std::string(3000, 'x') + "\xB0\xA1"}),
                         testing::rowName);

// The selection is set through the system's message, so the layer's own handling of the user's
// input plays no part in it.
TEST_F(ListBox, ClearRemovesItemsAndSelection) {
    SendMessageA(widget(), LB_SETCURSEL, 1, 0);
    ASSERT_EQ(listSelection(list()), 1);
    listClear(list());
    EXPECT_EQ(listItemCount(list()), 0);
    EXPECT_EQ(listSelection(list()), -1);
    EXPECT_EQ(listItemText(list(), 0), Text());
    // After a clear, indexes start again at 0.
    EXPECT_EQ(listAddItem(list(), "again"), 0);
}

// On a label, each call returns its empty value (-1, 0, -1 or an empty Text), and listClear leaves
// the label as it was.
TEST_F(ListBox, OperationsOnAnotherKindDoNothing) {
    Control& label = window_->control("label");
    EXPECT_EQ(listAddItem(label, "x"), -1);
    EXPECT_EQ(listItemCount(label), 0);
    EXPECT_EQ(listSelection(label), -1);
    EXPECT_EQ(listItemText(label, 0), Text());
    listClear(label);
}

// A click of a mouse button at a place of the list, as the system delivers it to the list.
void click(HWND list, UINT down, UINT up, WPARAM keys, POINT at) {
    // MAKELPARAM packs x into the low word and y into the high word, as the system does for mouse
    // messages.
    const LPARAM place = MAKELPARAM(at.x, at.y);
    SendMessageA(list, down, keys, place);
    // The release carries the same modifier keys but with the button bits cleared, since the
    // button is no longer down. For example, MK_LBUTTON | MK_CONTROL becomes MK_CONTROL.
    SendMessageA(list, up, keys & ~static_cast<WPARAM>(MK_LBUTTON | MK_RBUTTON), place);
}

// LB_GETITEMRECT fills the item's rectangle in the list's client coordinates. For example, left 0,
// right 150, top 16 and bottom 32 give the centre (75, 24).
POINT itemCentre(HWND list, int index) {
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
}

// The count in eventsAfter includes the one event raised by the opening click on item 0.
struct UserStep {
    const char* name;
    void (*act)(HWND list);
    std::int32_t selectionAfter; // the first item is selected by a click before the step
    int eventsAfter;
};

class ListBoxSteps : public ListBox, public ::testing::WithParamInterface<UserStep> {};

TEST_P(ListBoxSteps, KeepOneSelectionThatOnlyTheLeftButtonMoves) {
    // The opening click selects item 0 and raises one event. The pumping that follows lets that
    // event be handled before the step.
    click(widget(), WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, itemCentre(widget(), 0));
    processPendingEvents();
    ASSERT_EQ(listSelection(list()), 0);
    ASSERT_EQ(selectedEvents, 1);
    GetParam().act(widget());
    processPendingEvents();
    EXPECT_EQ(listSelection(list()), GetParam().selectionAfter);
    EXPECT_EQ(selectedEvents, GetParam().eventsAfter);
}

// Only the left click on another item and the down arrow move the selection and add an event. A
// click on the selected item, on the empty room, with Ctrl held, or with the right button leaves
// item 0 selected with no new event.
INSTANTIATE_TEST_SUITE_P(
    Table, ListBoxSteps,
    ::testing::Values(UserStep{"LeftClickOnAnotherItemMovesIt",
                               [](HWND list) {
                                   click(list, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON,
                                         itemCentre(list, 2));
                               },
                               2, 2},
                      UserStep{"LeftClickOnTheSelectedItemIsNoChange",
                               [](HWND list) {
                                   click(list, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON,
                                         itemCentre(list, 0));
                               },
                               0, 1},
                      UserStep{"LeftClickBelowTheLastItemKeepsIt",
                               [](HWND list) {
                                   // The point (20, 170) is inside the 180-high list but below its
                                   // three items.
                                   click(list, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, {20, 170});
                               },
                               0, 1},
                      UserStep{"CtrlClickOnTheSelectedItemKeepsIt",
                               [](HWND list) {
                                   click(list, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                         MK_LBUTTON | MK_CONTROL, itemCentre(list, 0));
                               },
                               0, 1},
                      UserStep{"RightClickOnAnotherItemSelectsNothing",
                               [](HWND list) {
                                   click(list, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON,
                                         itemCentre(list, 1));
                               },
                               0, 1},
                      UserStep{"DownArrowMovesIt",
                               [](HWND list) {
                                   // The list needs the keyboard focus before the key message is
                                   // sent.
                                   SetFocus(list);
                                   SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
                               },
                               1, 2}),
    testing::rowName);

// Adding items, setting the selection through the system's message and clearing raise no
// listItemSelected, even after the pending events are handled.
TEST_F(ListBox, ProgramChangesRaiseNoEvent) {
    listAddItem(list(), "four");
    SendMessageA(widget(), LB_SETCURSEL, 3, 0);
    listClear(list());
    processPendingEvents();
    EXPECT_EQ(selectedEvents, 0);
}

} // namespace
} // namespace zanvik
