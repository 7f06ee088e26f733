#pragma once

// What a list box window keeps beside the system's list: each item's Text byte for byte (the
// system list holds what it shows, converted through the code page, so bytes that are not valid
// GBK would not come back as they went in), and the last selection, so that the user's changes
// are told from the program's and a selection is never emptied by the user. Lives as long as
// its window (a subclass of it).

#include "foundation/values/text.h"
#include "foundation/windows/win32/win32api.h"

#include <cstdint>
#include <vector>

namespace zanvik::win32 {

class ListBoxState final {
public:
    // Attaches the state to a list box window.
    static void attach(HWND listBox);
    // The state of a list box window; null for any other window.
    static ListBoxState* of(HWND window);

    // Appends the item; its index, or -1 when the list refuses it.
    std::int32_t addItem(HWND listBox, const Text& item);
    void clear(HWND listBox);
    // The item's Text; empty for an index out of range.
    Text itemText(std::int32_t index) const;
    std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
    std::int32_t selection(HWND listBox) const;

    // After the system said the user changed the selection: whether it really changed. A
    // selection the user emptied is put back as it was (and is no change).
    bool userChangedSelection(HWND listBox);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR state);

    std::vector<Text> items_;
    std::int32_t lastSelection_ = -1;
};

} // namespace zanvik::win32
