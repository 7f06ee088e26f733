/*
 * Puts a decoded picture on the clipboard under an owner window: the one named by
 * setClipboardOwner while it still exists, otherwise the active window, otherwise this thread's
 * first visible top-level window.
 */
#include "foundation/services/clipboard.h"

#include "foundation/pictures/decodepicture.h"
#include "foundation/services/win32/clipboardbitmap.h"

#include <windows.h>

namespace zanvik {

namespace {

ControlHandle namedOwner = ControlHandle::none;

// The first visible top-level window of this thread, for a program that named no owner.
BOOL CALLBACK takeFirstVisible(HWND window, LPARAM found) {
    if (::IsWindowVisible(window) != 0) {
        *reinterpret_cast<HWND*>(found) = window;
        // Returning FALSE stops the enumeration at the first match; found stays null if no window
        // is visible.
        return FALSE;
    }
    return TRUE;
}

HWND clipboardOwner() {
    if (const NativeWidget named = widgetFromHandle(namedOwner);
        named != nullptr && ::IsWindow(named) != 0) {
        return named;
    }
    if (const HWND active = ::GetActiveWindow(); active != nullptr) {
        return active;
    }
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), takeFirstVisible, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

void setClipboardOwner(ControlHandle window) {
    namedOwner = window;
}

void copyPictureToClipboard(const ByteBuffer& pictureBytes) {
    // Empty bytes give no picture, so the clipboard is only emptied.
    services::putPictureOnClipboard(
        clipboardOwner(), pictureBytes.empty() ? std::nullopt : decodePicture(pictureBytes));
}

} // namespace zanvik
