/*
 * Qt-side bookkeeping on top of LayerRecords: it maps widgets to controls, hands out numeric
 * handles per object, and counts the running handlers of each window. closeWindow marks and hides
 * a window and queues destroyWhenIdle. That call removes the window only when no handler of it is
 * counted; otherwise the last runHandler to return queues it again. postHandler defers a handler
 * through the event queue and drops it if the window has gone or the program has ended.
 */
#include "foundation/windows/layerstate.h"

#include <QCoreApplication>
#include <algorithm>

namespace zanvik {

LayerState::LayerState() = default;
LayerState::~LayerState() {
    destroyAllWindows();
}

Window* LayerState::windowOfTopLevel(const QWidget* topLevel) const {
    for (const auto& window : windows_) {
        if (window->widget() == topLevel) {
            return window.get();
        }
    }
    return nullptr;
}

Control* LayerState::controlOf(const QWidget* widget) const {
    // Walks up the parents, so a widget nested inside a registered widget still finds its control.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (auto it = controlsByWidget_.find(widget); it != controlsByWidget_.end()) {
            return it.value();
        }
    }
    return nullptr;
}

void LayerState::registerControl(const QWidget* widget, Control* control) {
    if (widget != nullptr) {
        controlsByWidget_.insert(widget, control);
    }
}

void LayerState::forgetControl(const QWidget* widget, const void* object) {
    controlsByWidget_.remove(widget);
    if (auto it = handlesByObject_.find(object); it != handlesByObject_.end()) {
        // The handle goes with the object, so widgetOf for it then gives null, and a later
        // handleOf for the same address mints a new handle.
        widgetsByHandle_.erase(static_cast<std::uintptr_t>(it->second));
        handlesByObject_.erase(it);
    }
}

ControlHandle LayerState::handleOf(const void* object, QWidget* widget) {
    if (auto it = handlesByObject_.find(object); it != handlesByObject_.end()) {
        return it->second;
    }
    // Handles start at 1 and only count up, so 0 is never handed out and a handle is never reused.
    const auto handle = static_cast<ControlHandle>(nextHandle_++);
    handlesByObject_.emplace(object, handle);
    widgetsByHandle_.emplace(static_cast<std::uintptr_t>(handle), widget);
    return handle;
}

QWidget* LayerState::widgetOf(ControlHandle handle) const {
    auto it = widgetsByHandle_.find(static_cast<std::uintptr_t>(handle));
    // QPointer turns null once the widget is destroyed, so a stale handle gives null even before
    // forgetControl runs.
    return it != widgetsByHandle_.end() ? it->second.data() : nullptr;
}

void LayerState::runHandler(Window& window, const std::function<void()>& handler) {
    if (!handler) {
        return;
    }
    const Window* key = &window;
    // Nested runHandler calls for one window count up, and only the outermost return decides
    // whether a closed window is destroyed.
    ++handlerDepth_[key];
    handler();
    if (--handlerDepth_[key] == 0) {
        handlerDepth_.erase(key);
        if (window.closing()) {
            // Not here: the handler may have run inside the delivery of an event to one of the
            // window's own controls (a button's click), which must return before they go.
            destroyLater(&window);
        }
    }
}

void LayerState::postHandler(Window& window, std::function<void()> handler) {
    Window* target = &window;
    QMetaObject::invokeMethod(
        this,
        [this, target, handler = std::move(handler)] {
            // Checked when the queued call runs, not when it was posted: isOpen compares the raw
            // pointer against the open list before it is dereferenced, because the window may have
            // been destroyed in between.
            if (isOpen(target) && !target->closing() && !ended()) {
                runHandler(*target, handler);
            }
        },
        Qt::QueuedConnection);
}

void LayerState::closeWindow(Window& window) {
    if (window.closing() || !isOpen(&window)) {
        return;
    }
    window.markClosing();
    window.widget()->hide();
    emit windowClosed(&window);
    // Destroyed once the event that closed it has been handled, never inside its own handler.
    destroyLater(&window);
}

void LayerState::destroyLater(Window* window) {
    QMetaObject::invokeMethod(
        this, [this, window] { destroyWhenIdle(window); }, Qt::QueuedConnection);
}

void LayerState::destroyWhenIdle(Window* window) {
    if (!isOpen(window) || !window->closing() || handlerDepth_.count(window) != 0) {
        return; // gone already, or the last handler of it to return asks again
    }
    const auto& goodbye = window->definition().willBeDestroyed;
    if (goodbye) {
        // Counted as a running handler, so a runHandler called from inside willBeDestroyed does
        // not bring the depth to 0 and queue a second destruction.
        ++handlerDepth_[window];
        goodbye(*window);
        handlerDepth_.erase(window);
    }
    // Searched only after willBeDestroyed, which may have changed windows_.
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [window](const auto& open) { return open.get() == window; });
    if (it == windows_.end()) {
        return;
    }
    // Taken out of the list before it is destroyed, so isOpen already reports it closed while the
    // Window's destructor runs; the signal then uses the pointer only as a key.
    std::unique_ptr<Window> doomed = std::move(*it);
    windows_.erase(it);
    doomed.reset();
    emit windowDestroyed(window);
}

void LayerState::destroyAllWindows() {
    while (!windows_.empty()) {
        // Newest first, each one removed from the list before its destructor runs.
        std::unique_ptr<Window> doomed = std::move(windows_.back());
        windows_.pop_back();
        Window* key = doomed.get();
        doomed.reset();
        emit windowDestroyed(key);
    }
}

} // namespace zanvik
