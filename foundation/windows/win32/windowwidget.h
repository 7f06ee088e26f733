#pragma once

// The top-level window of an open Window: its frame and title bar, its back colour and
// background picture, the close button (which asks the layer to close, never destroys it
// itself), the notices of its own controls, and the keyboard focus it gives back when it is
// activated again. Owned by its Window; destroys the system window with itself.

#include "foundation/windows/win32/dibpicture.h"
#include "foundation/windows/win32/win32api.h"
#include "foundation/windows/windowdefinition.h"

#include <cstdint>

namespace zanvik {

class Window;

class WindowWidget final {
public:
    static constexpr const char* className = "ZanvikWindow";

    WindowWidget(Window& window, const WindowDefinition& definition);
    ~WindowWidget();
    WindowWidget(const WindowWidget&) = delete;
    WindowWidget& operator=(const WindowWidget&) = delete;

    HWND handle() const { return window_; }
    // The outer size that gives the definition's client area with this system's frame.
    Size outerSize() const { return outerSize_; }

    void setBackground(win32::DibPicture picture, std::int32_t mode);
    // Shows the icon and owns it from here on.
    void setIcon(HICON icon);
    // Shows an icon that someone else owns for longer than this window lives.
    void showSharedIcon(HICON icon);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC dc) const;
    void activated();

    Window& owner_;
    HWND window_ = nullptr;
    Size outerSize_;
    COLORREF backColour_;
    win32::DibPicture background_;
    std::int32_t backgroundMode_ = backgroundNatural;
    HICON icon_ = nullptr; // owned
    HWND lastFocus_ = nullptr;
};

} // namespace zanvik
