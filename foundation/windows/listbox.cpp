/*
 * Free functions over a control's list widget. Each one checks that the widget is a ListBoxWidget
 * and otherwise answers as an empty list would: -1 for an add or a selection, 0 items, or the
 * empty Text.
 */
#include "foundation/windows/listbox.h"

#include "foundation/windows/control.h"
#include "foundation/windows/listboxwidget.h"

namespace zanvik {
namespace {

// qobject_cast gives null for a null widget or for a widget of any other class.
ListBoxWidget* listOf(const Control& control) {
    return qobject_cast<ListBoxWidget*>(control.widget());
}

} // namespace

std::int32_t listAddItem(Control& listBox, const Text& item) {
    ListBoxWidget* list = listOf(listBox);
    return list != nullptr ? list->addItem(item) : -1;
}

void listClear(Control& listBox) {
    if (ListBoxWidget* list = listOf(listBox)) {
        list->clearItems();
    }
}

Text listItemText(const Control& listBox, std::int32_t index) {
    ListBoxWidget* list = listOf(listBox);
    return list != nullptr ? list->itemText(index) : Text();
}

std::int32_t listItemCount(const Control& listBox) {
    ListBoxWidget* list = listOf(listBox);
    return list != nullptr ? list->count() : 0;
}

std::int32_t listSelection(const Control& listBox) {
    ListBoxWidget* list = listOf(listBox);
    return list != nullptr ? list->selection() : -1;
}

} // namespace zanvik
