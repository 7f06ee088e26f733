/*
 * Walks a window's tab stops in the order of its controls list. nextTabStop gathers the widgets of
 * controls that are tab stops and of a kind that takes keys, and notes where from sits among them.
 * It then tries the stops one by one, going round, and returns the first reachable one.
 */
#include "foundation/windows/win32/tabwalk.h"

#include "foundation/windows/window.h"

#include <vector>

namespace zanvik::win32 {
namespace {

// Only these four kinds are stops. Other kinds are skipped even when their definition sets
// tabStop.
bool takesKeys(ControlKind kind) {
    return kind == ControlKind::EditBox || kind == ControlKind::Button ||
           kind == ControlKind::ListBox || kind == ControlKind::TabControl;
}

// Shown and enabled, and so are all its containers up to the top-level window.
bool reachable(HWND widget) {
    if (IsWindowVisible(widget) == 0) {
        return false;
    }
    // The climb stops at the first window without WS_CHILD, so the top-level window's own enabled
    // state is not checked. IsWindowVisible already fails when any ancestor is hidden.
    for (HWND at = widget; at != nullptr && (GetWindowLongPtrA(at, GWL_STYLE) & WS_CHILD) != 0;
         at = GetParent(at)) {
        if (IsWindowEnabled(at) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

HWND nextTabStop(const Window& window, HWND from, bool backwards) {
    std::vector<HWND> stops;
    int current = -1;
    for (const auto& control : window.controls()) {
        HWND widget = control->widget();
        if (widget == nullptr || !control->definition().tabStop || !takesKeys(control->kind())) {
            continue;
        }
        // from may be the widget itself or a window inside it. If several widgets match, the last
        // one wins.
        if (from != nullptr && (widget == from || IsChild(widget, from) != 0)) {
            current = static_cast<int>(stops.size());
        }
        stops.push_back(widget);
    }
    const int count = static_cast<int>(stops.size());
    // There are count steps, so each stop is tried once, the current one last. When none is
    // reachable, the result is null.
    for (int step = 1; step <= count; ++step) {
        int index = 0;
        if (current < 0) {
            index = backwards ? count - step : step - 1;
        } else {
            // Wraps round in both directions. For example, with count 4, current 0 and backwards,
            // step 1 gives (-1 % 4 + 4) % 4 = 3.
            index = ((backwards ? current - step : current + step) % count + count) % count;
        }
        if (reachable(stops[static_cast<std::size_t>(index)])) {
            return stops[static_cast<std::size_t>(index)];
        }
    }
    return nullptr;
}

} // namespace zanvik::win32
