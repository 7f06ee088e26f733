#pragma once

// The Win32 layer's own bookkeeping, private to foundation/windows: the open windows, the exit
// routines, the handles, the controls by window handle, the layer's message window and fonts,
// and the running of handlers so that a window is never destroyed under a handler of its own.

#include "foundation/windows/controlhandle.h"
#include "foundation/windows/layerrecords.h"
#include "foundation/windows/win32/brushcache.h"
#include "foundation/windows/win32/fontcache.h"
#include "foundation/windows/win32/messagewindow.h"
#include "foundation/windows/windowlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zanvik {

class LayerState final : public LayerRecords {
public:
    LayerState();
    ~LayerState();
    LayerState(const LayerState&) = delete;
    LayerState& operator=(const LayerState&) = delete;

    Window* windowOfTopLevel(HWND topLevel) const;
    // The control whose window is this one or holds it; null when none.
    Control* controlOf(HWND widget) const;

    void registerControl(HWND widget, Control* control);
    void forgetControl(HWND widget, const void* object);

    ControlHandle handleOf(const void* object, HWND widget);
    HWND widgetOf(ControlHandle handle) const;

    // Runs a handler of the window now; the window outlives the call, and the delivery of the
    // message that raised it: a window closed meanwhile is destroyed after that delivery.
    void runHandler(Window& window, const std::function<void()>& handler);
    // Runs it once the message that raised it has been handled, if the window is still open.
    void postHandler(Window& window, std::function<void()> handler);

    // The close button, Esc or Window::close: runs the window's close watcher (the modal loop
    // gives the other windows back their state), hides the window and destroys it
    // (willBeDestroyed first) as soon as no handler of it is running.
    void closeWindow(Window& window);
    // What to do when this window starts closing, before it is hidden (one per window).
    void watchClose(const Window& window, std::function<void()> watcher);
    void stopWatchingClose(const Window& window);
    // Destroys every open window without raising events (endProgram).
    void destroyAllWindows();

    // Where the left button last went down, in screen coordinates (the anchor of a move loop
    // started by that press).
    void recordLeftPress(POINT screen) { lastLeftPress_ = screen; }
    POINT lastLeftPress() const { return lastLeftPress_; }

    win32::MessageWindow& messages() { return *messages_; }
    // The program's icon for windows without one of their own (the layer owns it); null: none.
    void setProgramIcon(HICON icon) { programIcon_ = icon; }
    HICON programIcon() const { return programIcon_; }
    win32::FontCache& fonts() { return fonts_; }
    win32::BrushCache& brushes() { return brushes_; }
    // The thread that made the layer and runs its message loop.
    DWORD uiThread() const { return uiThread_; }

private:
    void destroyWhenIdle(Window* window);
    void destroyLater(Window* window);

    DWORD uiThread_;
    std::unique_ptr<win32::MessageWindow> messages_;
    win32::FontCache fonts_;
    win32::BrushCache brushes_;
    std::unordered_map<HWND, Control*> controlsByWidget_;
    std::unordered_map<const void*, ControlHandle> handlesByObject_;
    std::unordered_map<std::uintptr_t, HWND> widgetsByHandle_;
    std::uintptr_t nextHandle_ = 1;
    std::unordered_map<const Window*, int> handlerDepth_;
    std::unordered_map<const Window*, std::function<void()>> closeWatchers_;
    POINT lastLeftPress_{};
    HICON programIcon_ = nullptr;
};

} // namespace zanvik
