/*
 * Turns notices sent to a parent into the layer's events: commands raise the row's clicked,
 * text-changed and item-selected handlers, a tab change shows and hides the controls on the tab's
 * pages, and colour questions of edit and list boxes get the row's colours and a cached brush.
 * Each notice first finds the sender's Control through the layer's registry; anything unmatched is
 * left to the caller.
 */
#include "foundation/windows/win32/childnotices.h"

#include "foundation/windows/control.h"
#include "foundation/windows/win32/colours.h"
#include "foundation/windows/win32/layerstate.h"
#include "foundation/windows/win32/listboxstate.h"
#include "foundation/windows/window.h"

namespace zanvik::win32 {
namespace {

Control* controlOfChild(LPARAM child) {
    return WindowLayer::instance().state().controlOf(reinterpret_cast<HWND>(child));
}

// An unset handler raises nothing; otherwise it runs through the layer's runHandler with the
// control's window.
void raise(Control& control, const Handler& handler) {
    if (!handler) {
        return;
    }
    Window& window = control.window();
    WindowLayer::instance().state().runHandler(window, [&handler, &window] { handler(window); });
}

bool command(WPARAM wParam, LPARAM lParam) {
    Control* control = controlOfChild(lParam);
    // Only a notice whose sender is the control's own widget is handled; anything else falls
    // through to the default procedure.
    if (control == nullptr || control->widget() != reinterpret_cast<HWND>(lParam)) {
        return false;
    }
    const auto& row = control->definition();
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        if (control->kind() == ControlKind::Button) {
            raise(*control, row.clicked);
            return true;
        }
        return false;
    case EN_CHANGE:
        if (control->kind() == ControlKind::EditBox) {
            raise(*control, row.textChanged);
            return true;
        }
        return false;
    case LBN_SELCHANGE:
        if (control->kind() == ControlKind::ListBox) {
            ListBoxState* list = ListBoxState::of(control->widget());
            // Only changes the list box state reports as the user's raise the event, yet every
            // LBN_SELCHANGE from a list box counts as handled.
            if (list != nullptr && list->userChangedSelection(control->widget())) {
                raise(*control, row.listItemSelected);
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool notify(LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->code != static_cast<UINT>(TCN_SELCHANGE)) {
        return false;
    }
    Control* control = controlOfChild(reinterpret_cast<LPARAM>(header->hwndFrom));
    if (control == nullptr || control->kind() != ControlKind::TabControl) {
        return false;
    }
    const std::int32_t page = control->currentPage();
    // Each child of this tab control shows when its page is the current one and hides otherwise;
    // e.g. with page 1 current, a child on page 0 hides and one on page 1 shows.
    for (const auto& other : control->window().controls()) {
        if (other->definition().parent == control->name()) {
            other->setOnCurrentPage(other->definition().page == page);
        }
    }
    return true;
}

// Edit and list boxes: the row's text and back colours (by default the system's window colours,
// black on white).
bool colours(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    Control* control = controlOfChild(lParam);
    if (control == nullptr || control->widget() != reinterpret_cast<HWND>(lParam) ||
        (control->kind() != ControlKind::EditBox && control->kind() != ControlKind::ListBox)) {
        return false;
    }
    const auto& row = control->definition();
    auto dc = reinterpret_cast<HDC>(wParam);
    // The brush comes from the layer's cache because the system uses it after this returns; the
    // DC's back colour matches it so text cells and the box's blank area agree.
    const COLORREF back = resolveColour(row.backColour, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, resolveColour(row.textColour, GetSysColor(COLOR_WINDOWTEXT)));
    SetBkColor(dc, back);
    result = reinterpret_cast<LRESULT>(WindowLayer::instance().state().brushes().brush(back));
    return true;
}

} // namespace

bool handleChildNotice(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        // A WM_COMMAND with lParam 0 comes from a menu or accelerator, not from a control.
        if (lParam == 0 || !command(wParam, lParam)) {
            return false;
        }
        result = 0;
        return true;
    case WM_NOTIFY:
        if (!notify(lParam)) {
            return false;
        }
        result = 0;
        return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    // Read-only and disabled edit boxes ask with WM_CTLCOLORSTATIC; colours() answers only edit
    // and list boxes.
    case WM_CTLCOLORSTATIC:
        return colours(wParam, lParam, result);
    default:
        return false;
    }
}

} // namespace zanvik::win32
