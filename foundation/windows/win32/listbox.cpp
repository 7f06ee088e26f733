/*
 * Connects the portable list box functions to the state attached to a Win32 list box window. Each
 * function first checks that the control is a list box that carries that state.
 */
#include "foundation/windows/listbox.h"

#include "foundation/windows/control.h"
#include "foundation/windows/win32/listboxstate.h"

namespace zanvik {
namespace {

// Null for a control of another kind, or for a list box window with no state attached.
win32::ListBoxState* listOf(const Control& control) {
    return control.kind() == ControlKind::ListBox ? win32::ListBoxState::of(control.widget())
                                                  : nullptr;
}

} // namespace

// A control that is not a list box gets -1, the same answer as for an item the list refuses.
std::int32_t listAddItem(Control& listBox, const Text& item) {
    win32::ListBoxState* list = listOf(listBox);
    return list != nullptr ? list->addItem(listBox.widget(), item) : -1;
}

void listClear(Control& listBox) {
    if (win32::ListBoxState* list = listOf(listBox)) {
        list->clear(listBox.widget());
    }
}

Text listItemText(const Control& listBox, std::int32_t index) {
    const win32::ListBoxState* list = listOf(listBox);
    return list != nullptr ? list->itemText(index) : Text();
}

std::int32_t listItemCount(const Control& listBox) {
    const win32::ListBoxState* list = listOf(listBox);
    return list != nullptr ? list->count() : 0;
}

std::int32_t listSelection(const Control& listBox) {
    const win32::ListBoxState* list = listOf(listBox);
    return list != nullptr ? list->selection(listBox.widget()) : -1;
}

} // namespace zanvik
