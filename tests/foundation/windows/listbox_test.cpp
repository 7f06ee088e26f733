// The list box as a single-selection list of the original platform: what the user's mouse and
// keys may do to its one selection, and items that keep their bytes.
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/listbox.h"
#include "foundation/windows/listboxwidget.h"
#include "tests/support/rowname.h"
#include "windowtesting.h"

#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace zanvik {
namespace {

// Counts calls of the list's item-selected handler. SetUp sets it to zero, and each parameterized
// step zeroes it again after selecting the first item, so eventsAfter counts only the events that
// the step itself causes.
int selectedEvents = 0;

const WindowDefinition& listWindow() {
    // A function-local static, built once, so SetUp's loadWindow and openedWindow calls receive
    // the same definition object. The 200-pixel height leaves empty space under the three items,
    // which belowTheLastItem aims at.
    static const WindowDefinition definition{
        .caption = "list",
        .outerSize = {306, 228},
        .controls = {
            {.kind = ControlKind::ListBox,
             .name = "list",
             .place = {0, 0, 150, 200}, // room below the last item
             .tabStop = true,
             .items = {"第一", "第二", "第三"},
             .listItemSelected = [](Window&) { ++selectedEvents; }},
        }};
    return definition;
}

// A button pressed and released at a place of the widget, through its QWindow as the window
// system would deliver it.
void click(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
    QWidget* top = widget->window();
    // QTest's QWindow overloads take positions relative to that window, so the widget-local point
    // is mapped into the top-level window first.
    const QPoint inWindow = widget->mapTo(top, at);
    QTest::mousePress(top->windowHandle(), button, modifiers, inWindow);
    // A press and release at the same point make one click with the given button and modifiers.
    QTest::mouseRelease(top->windowHandle(), button, modifiers, inWindow);
}

QPoint itemCentreOf(QListWidget* list, int index) {
    // visualItemRect is in viewport coordinates, matching the viewport that the tests pass to
    // click.
    return list->visualItemRect(list->item(index)).center();
}

QPoint belowTheLastItem(QListWidget* list) {
    // Uses the x of the third item's centre and a y 10 pixels above the viewport's bottom, in the
    // room the definition leaves below the last item.
    return {itemCentreOf(list, 2).x(), list->viewport()->height() - 10};
}

class ListBox : public ::testing::Test {
protected:
    void SetUp() override {
        testing::layer();
        // selectedEvents is a namespace-level variable that outlives each test, so it is reset
        // before the window loads.
        selectedEvents = 0;
        ASSERT_TRUE(loadWindow(listWindow(), Modality::Modeless));
        window_ = &testing::openedWindow(listWindow());
    }
    void TearDown() override {
        window_->close();
        // Lets the close take effect before the next test loads the same definition again.
        processPendingEvents();
    }
    Control& list() const { return window_->control("list"); }
    // qobject_cast yields nullptr if the control's widget is not a QListWidget.
    QListWidget* widget() const { return qobject_cast<QListWidget*>(list().widget()); }
    Window* window_ = nullptr;
};

struct UserStep {
    const char* name;
    std::function<void(QListWidget*)> act;
    std::int32_t selectionAfter; // the first item is selected before the step
    int eventsAfter;
};

class ListBoxSteps : public ListBox, public ::testing::WithParamInterface<UserStep> {};

TEST_P(ListBoxSteps, KeepOneSelectionThatOnlyTheLeftButtonAndTheArrowsMove) {
    QWidget* viewport = widget()->viewport();
    // Every row starts from the same state: item 0 selected by a real left click.
    click(viewport, Qt::LeftButton, Qt::NoModifier, itemCentreOf(widget(), 0));
    processPendingEvents();
    ASSERT_EQ(listSelection(list()), 0);
    // Discards the event from that first click, so eventsAfter is compared against the step's
    // events alone.
    selectedEvents = 0;

    GetParam().act(widget());
    processPendingEvents();
    EXPECT_EQ(listSelection(list()), GetParam().selectionAfter);
    EXPECT_EQ(selectedEvents, GetParam().eventsAfter);
    // Checks the widget itself as well as listSelection, so no modifier click can leave two rows
    // selected.
    EXPECT_EQ(widget()->selectedItems().size(), 1) << "exactly one item stays selected";
}

// For example, "CtrlClickOnTheSelectedItem" expects selection 0 and no event, so Ctrl cannot
// toggle the one selection off. Right and middle clicks expect no change at all.
INSTANTIATE_TEST_SUITE_P(
    UserInput, ListBoxSteps,
    ::testing::Values(
        UserStep{"LeftClickOnAnotherItemSelectsIt",
                 [](QListWidget* l) {
                     click(l->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentreOf(l, 1));
                 },
                 1, 1},
        UserStep{"DownMovesTheSelection", [](QListWidget* l) { QTest::keyClick(l, Qt::Key_Down); },
                 1, 1},
        UserStep{"ClickBelowTheLastItem",
                 [](QListWidget* l) {
                     click(l->viewport(), Qt::LeftButton, Qt::NoModifier, belowTheLastItem(l));
                 },
                 0, 0},
        UserStep{"CtrlClickOnTheSelectedItem",
                 [](QListWidget* l) {
                     click(l->viewport(), Qt::LeftButton, Qt::ControlModifier, itemCentreOf(l, 0));
                 },
                 0, 0},
        UserStep{"CtrlClickOnAnotherItemSelectsOnlyIt",
                 [](QListWidget* l) {
                     click(l->viewport(), Qt::LeftButton, Qt::ControlModifier, itemCentreOf(l, 2));
                 },
                 2, 1},
        UserStep{"CtrlSpace",
                 [](QListWidget* l) { QTest::keyClick(l, Qt::Key_Space, Qt::ControlModifier); }, 0,
                 0},
        UserStep{"RightClickOnAnotherItem",
                 [](QListWidget* l) {
                     click(l->viewport(), Qt::RightButton, Qt::NoModifier, itemCentreOf(l, 1));
                 },
                 0, 0},
        UserStep{"MiddleClickOnAnotherItem",
                 [](QListWidget* l) {
                     click(l->viewport(), Qt::MiddleButton, Qt::NoModifier, itemCentreOf(l, 2));
                 },
                 0, 0},
        UserStep{"RightClickThenDownMovesFromTheSelection",
                 [](QListWidget* l) {
                     // The right click lands on item 2 but expects nothing. Down then gives 1, so
                     // the key moves from the selected item 0 and not from the row that the right
                     // click hit.
                     click(l->viewport(), Qt::RightButton, Qt::NoModifier, itemCentreOf(l, 2));
                     QTest::keyClick(l, Qt::Key_Down);
                 },
                 1, 1}),
    zanvik::testing::rowName);

TEST_F(ListBox, NoSelectionAtFirstAndAClickBelowTheItemsSelectsNothing) {
    // Without a prior click the list starts with nothing selected. listSelection reports that
    // state as -1, and a click on empty space must leave it so.
    click(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, belowTheLastItem(widget()));
    processPendingEvents();
    EXPECT_EQ(listSelection(list()), -1);
    EXPECT_EQ(selectedEvents, 0);
}

TEST_F(ListBox, ItemsKeepTheirBytesWhileTheyShowConverted) {
    struct Row {
        const char* name;
        Text item;
        QString shown;
    };
    // Each row pairs stored bytes with the text the widget must show. Bytes that do not convert
    // show as U+FFFD, and in "ab\x81" the readable "ab" stays while the trailing byte becomes one
    // U+FFFD.
    const Row rows[] = {
        {"a GBK pair that the system codec rejects", Text("\xFE\x50"), QString(QChar(0xFFFD))},
        {"a lone lead byte", Text("ab\x81"), QStringLiteral("ab") + QChar(0xFFFD)},
        {"the euro byte", Text("\x80"), QString(QChar(0x20AC))},
        {"ordinary Chinese", gbkFromUtf8("第四"), QString::fromUtf8("第四")},
        {"plain ASCII", Text("title"), QStringLiteral("title")},
    };
    // Removes the definition's three items, so the index returned for each row addresses the same
    // row in listItemText and in the widget.
    listClear(list());
    for (const Row& row : rows) {
        const std::int32_t index = listAddItem(list(), row.item);
        ASSERT_GE(index, 0) << row.name;
        // Compares raw bytes, so a conversion to Unicode and back would fail here for the rows
        // that show U+FFFD.
        EXPECT_EQ(listItemText(list(), index).bytes(), row.item.bytes()) << row.name;
        EXPECT_EQ(widget()->item(index)->text(), row.shown) << row.name;
    }
}

TEST_F(ListBox, StoredItemsReadBackAsGbk) {
    // Item 2 is the definition's third item, written as UTF-8 in the source. It reads back as GBK
    // bytes while the widget shows the Unicode text.
    EXPECT_EQ(listItemText(list(), 2), gbkFromUtf8("第三"));
    EXPECT_EQ(widget()->item(2)->text(), QString::fromUtf8("第三"));
}

} // namespace
} // namespace zanvik
