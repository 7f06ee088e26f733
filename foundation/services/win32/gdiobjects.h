#pragma once

#include <memory>
#include <type_traits>
#include <windows.h>

// Owners of the GDI objects that capture and clipboard make, each released when it goes.
namespace zanvik::services {

// A device context of a window (GetWindowDC, GetDC), given back to its window.
class WindowDeviceContext final {
public:
    WindowDeviceContext(HWND window, HDC context) : window_(window), context_(context) {}
    WindowDeviceContext(const WindowDeviceContext&) = delete;
    WindowDeviceContext& operator=(const WindowDeviceContext&) = delete;
    ~WindowDeviceContext() {
        if (context_ != nullptr) {
            ::ReleaseDC(window_, context_);
        }
    }
    HDC get() const { return context_; }

private:
    HWND window_;
    HDC context_;
};

struct MemoryContextDeleter {
    void operator()(HDC context) const { ::DeleteDC(context); }
};
// A memory device context (CreateCompatibleDC).
using MemoryContext = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryContextDeleter>;

struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const { ::DeleteObject(bitmap); }
};
// A bitmap that nobody else has taken over; release() it when the clipboard takes it.
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// Selects an object into a context for its lifetime and puts the old one back, so that the
// object is free again (GetDIBits and DeleteObject want a bitmap that no context holds).
class Selection final {
public:
    Selection(HDC context, HGDIOBJ object)
        : context_(context), previous_(::SelectObject(context, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) {
            ::SelectObject(context_, previous_);
        }
    }
    bool selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

private:
    HDC context_;
    HGDIOBJ previous_;
};

} // namespace zanvik::services
