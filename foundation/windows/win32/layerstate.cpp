/*
 * Keeps the Win32 layer's records (open windows, close watchers, control handles, controls by
 * window handle) and destroys a window only after every handler of it has returned. runHandler
 * counts the running handlers of each window in handlerDepth_. closeWindow marks the window
 * closing, hides it, and has destroyLater post destroyWhenIdle to the message window.
 * destroyWhenIdle returns early while any handler depth remains, and the last handler to finish
 * asks again. Handles are keyed both from the object and to the widget, so forgetControl must get
 * the same object that handleOf was given.
 */
#include "foundation/windows/win32/layerstate.h"

#include <algorithm>

namespace zanvik {

// The thread that builds the layer becomes the UI thread; the message window is created here too,
// so it belongs to that thread.
LayerState::LayerState()
    : uiThread_(GetCurrentThreadId()), messages_(std::make_unique<win32::MessageWindow>()) {}

// Runs before the members are destroyed, so the message window and the caches still exist while
// the windows go.
LayerState::~LayerState() {
    destroyAllWindows();
}

// A linear search comparing each open window's own window handle; null when none matches.
Window* LayerState::windowOfTopLevel(HWND topLevel) const {
    for (const auto& window : windows_) {
        if (window->widget() == topLevel) {
            return window.get();
        }
    }
    return nullptr;
}

// Walks up from the given window through its parents until one is registered as a control.
Control* LayerState::controlOf(HWND widget) const {
    for (; widget != nullptr; widget = GetParent(widget)) {
        if (auto it = controlsByWidget_.find(widget); it != controlsByWidget_.end()) {
            return it->second;
        }
        if ((GetWindowLongPtrA(widget, GWL_STYLE) & WS_CHILD) == 0) {
            return nullptr; // GetParent of a top-level gives its owner
        }
    }
    return nullptr;
}

// A null window handle is ignored; registering the same handle again replaces the earlier control.
void LayerState::registerControl(HWND widget, Control* control) {
    if (widget != nullptr) {
        controlsByWidget_[widget] = control;
    }
}

// The widget entry and the handle entry are removed separately: the handle is found by object, not
// by widget, so both keys must match what was registered.
void LayerState::forgetControl(HWND widget, const void* object) {
    controlsByWidget_.erase(widget);
    if (auto it = handlesByObject_.find(object); it != handlesByObject_.end()) {
        widgetsByHandle_.erase(static_cast<std::uintptr_t>(it->second));
        handlesByObject_.erase(it);
    }
}

// An object gets the same handle on each call, and the widget given with a repeated call is
// ignored. A new object takes the next number, counting up from 1.
ControlHandle LayerState::handleOf(const void* object, HWND widget) {
    if (auto it = handlesByObject_.find(object); it != handlesByObject_.end()) {
        return it->second;
    }
    const auto handle = static_cast<ControlHandle>(nextHandle_++);
    handlesByObject_.emplace(object, handle);
    widgetsByHandle_.emplace(static_cast<std::uintptr_t>(handle), widget);
    return handle;
}

// Null for an unknown handle, and also for one whose window no longer exists; IsWindow checks this
// on each call.
HWND LayerState::widgetOf(ControlHandle handle) const {
    auto it = widgetsByHandle_.find(static_cast<std::uintptr_t>(handle));
    return it != widgetsByHandle_.end() && IsWindow(it->second) != 0 ? it->second : nullptr;
}

// A handler that raises another handler of the same window brings the count to 2; a pending close
// is acted on only when the count falls back to 0.
void LayerState::runHandler(Window& window, const std::function<void()>& handler) {
    if (!handler) {
        return;
    }
    const Window* key = &window;
    ++handlerDepth_[key];
    handler();
    if (--handlerDepth_[key] == 0) {
        handlerDepth_.erase(key);
        if (window.closing()) {
            // Not here: the handler may have run inside the delivery of a message to one of the
            // window's own controls (a button's click), which must return before they go.
            destroyLater(&window);
        }
    }
}

// The window pointer is captured raw, so the posted call checks isOpen before touching it. It also
// skips a closing window and a program that has ended.
void LayerState::postHandler(Window& window, std::function<void()> handler) {
    Window* target = &window;
    messages_->post([this, target, handler = std::move(handler)] {
        if (isOpen(target) && !target->closing() && !ended()) {
            runHandler(*target, handler);
        }
    });
}

// One watcher per window: a second call replaces the first.
void LayerState::watchClose(const Window& window, std::function<void()> watcher) {
    closeWatchers_[&window] = std::move(watcher);
}

void LayerState::stopWatchingClose(const Window& window) {
    closeWatchers_.erase(&window);
}

// Closing twice, or closing a window that is no longer open, does nothing, because markClosing is
// set before anything else happens.
void LayerState::closeWindow(Window& window) {
    if (window.closing() || !isOpen(&window)) {
        return;
    }
    window.markClosing();
    if (auto it = closeWatchers_.find(&window); it != closeWatchers_.end()) {
        // The watcher is moved out and erased before it runs, so it cannot run a second time even
        // if it closes the window again.
        const std::function<void()> watcher = std::move(it->second);
        closeWatchers_.erase(it);
        watcher();
    }
    // The others are enabled again before this one hides, so that the system activates one of
    // them rather than no window at all.
    ShowWindow(window.widget(), SW_HIDE);
    destroyLater(&window);
}

// Always deferred through the message window, so destruction comes after the current message's
// delivery has returned.
void LayerState::destroyLater(Window* window) {
    messages_->post([this, window] { destroyWhenIdle(window); });
}

void LayerState::destroyWhenIdle(Window* window) {
    if (!isOpen(window) || !window->closing() || handlerDepth_.count(window) != 0) {
        return; // gone already, or the last handler of it to return asks again
    }
    const auto& goodbye = window->definition().willBeDestroyed;
    if (goodbye) {
        // willBeDestroyed counts as a handler, so a posted destroyWhenIdle that runs from a loop
        // inside it returns without destroying the window.
        ++handlerDepth_[window];
        goodbye(*window);
        handlerDepth_.erase(window);
    }
    // The window is looked up again after willBeDestroyed, which may have changed the list.
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [window](const auto& open) { return open.get() == window; });
    if (it == windows_.end()) {
        return;
    }
    // Taken out of the list, and its watcher forgotten, before the object goes, so the list no
    // longer holds it while its destructor runs.
    std::unique_ptr<Window> doomed = std::move(*it);
    windows_.erase(it);
    closeWatchers_.erase(window);
    doomed.reset();
}

// Takes one window at a time from the back and checks for emptiness on each turn. Handler depths
// and willBeDestroyed play no part here.
void LayerState::destroyAllWindows() {
    while (!windows_.empty()) {
        std::unique_ptr<Window> doomed = std::move(windows_.back());
        windows_.pop_back();
        closeWatchers_.erase(doomed.get());
        doomed.reset();
    }
}

} // namespace zanvik
