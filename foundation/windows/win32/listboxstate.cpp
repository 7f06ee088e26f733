/*
 * Keeps a byte-for-byte copy of each item and the last selection beside the system list box, in a
 * subclass that owns the state. attach hands the state to the subclass and stores it in a window
 * property for of to find; WM_NCDESTROY undoes both and deletes the state. addItem keeps an item
 * only when the system's index equals the copy's position, so the two lists stay aligned index for
 * index.
 */
#include "foundation/windows/win32/listboxstate.h"

#include <memory>

namespace zanvik::win32 {
namespace {

// A list holds at most this many entries, as the other toolkit's list does; more is refused.
constexpr std::int32_t maximumListItems = 1 << 20;
constexpr UINT_PTR subclassId = 0x4C42; // "LB"
// The window property that finds the state from the window.
constexpr const char* stateProperty = "ZanvikListBoxState";

} // namespace

// If subclassing fails, the unique_ptr deletes the state and no property is set, so of returns
// null for this window.
void ListBoxState::attach(HWND listBox) {
    auto state = std::make_unique<ListBoxState>();
    if (SetWindowSubclass(listBox, &procedure, subclassId,
                          reinterpret_cast<DWORD_PTR>(state.get())) != 0) {
        SetPropA(listBox, stateProperty, state.get());
        state.release(); // the subclass owns it until the window goes
    }
}

ListBoxState* ListBoxState::of(HWND window) {
    return window != nullptr ? static_cast<ListBoxState*>(GetPropA(window, stateProperty))
                             : nullptr;
}

// Gives -1 in three cases: the list is full, the system fails to add the string, or the system
// puts it somewhere other than the end, as a sorted list would. In the last case the added string
// is deleted again.
std::int32_t ListBoxState::addItem(HWND listBox, const Text& item) {
    if (count() >= maximumListItems) {
        return -1;
    }
    const LRESULT index =
        SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (index < 0 || index != count()) {
        if (index >= 0) {
            SendMessageA(listBox, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        }
        return -1;
    }
    items_.push_back(item);
    // Refreshed so that a later userChangedSelection compares against the selection as it stands
    // after the program's own change.
    lastSelection_ = selection(listBox);
    return static_cast<std::int32_t>(index);
}

void ListBoxState::clear(HWND listBox) {
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    items_.clear();
    lastSelection_ = -1;
}

Text ListBoxState::itemText(std::int32_t index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    return items_[static_cast<std::size_t>(index)];
}

// A system index beyond the copied items counts as no selection, so callers never get an index
// that itemText would reject.
std::int32_t ListBoxState::selection(HWND listBox) const {
    const LRESULT selected = SendMessageA(listBox, LB_GETCURSEL, 0, 0);
    return selected >= 0 && selected < count() ? static_cast<std::int32_t>(selected) : -1;
}

// Example: lastSelection_ is 2 and the user clicks row 5, so now is 5, it is stored, and the
// result is true. If the user then empties the selection, now is -1, row 5 is selected again, and
// the result is false.
bool ListBoxState::userChangedSelection(HWND listBox) {
    const std::int32_t now = selection(listBox);
    if (now < 0 && lastSelection_ >= 0) {
        SendMessageA(listBox, LB_SETCURSEL, static_cast<WPARAM>(lastSelection_), 0);
        return false;
    }
    if (now == lastSelection_) {
        return false;
    }
    lastSelection_ = now;
    return true;
}

LRESULT CALLBACK ListBoxState::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR state) {
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        return 0; // only the left button selects
    case WM_NCDESTROY: {
        RemoveWindowSubclass(window, &procedure, id);
        RemovePropA(window, stateProperty);
        // attach released the state to the subclass; this unique_ptr deletes it when the case
        // returns, after the default processing has run.
        const std::unique_ptr<ListBoxState> owned(reinterpret_cast<ListBoxState*>(state));
        return DefSubclassProc(window, message, wParam, lParam);
    }
    default:
        return DefSubclassProc(window, message, wParam, lParam);
    }
}

} // namespace zanvik::win32
