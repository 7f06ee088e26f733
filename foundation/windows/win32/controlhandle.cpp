/*
 * Converts controls and windows into the layer state's handles, passing each object with its
 * system window, and converts handles back into system windows.
 */
#include "foundation/windows/controlhandle.h"

#include "foundation/windows/win32/layerstate.h"

namespace zanvik {

ControlHandle controlHandle(const Control& control) {
    return WindowLayer::instance().state().handleOf(&control, control.widget());
}

ControlHandle controlHandle(const Window& window) {
    return WindowLayer::instance().state().handleOf(&window, window.widget());
}

HWND widgetFromHandle(ControlHandle handle) {
    // The none handle maps to null without consulting the layer state.
    if (handle == ControlHandle::none) {
        return nullptr;
    }
    return WindowLayer::instance().state().widgetOf(handle);
}

} // namespace zanvik
