/*
 * Captures what a window shows on screen as a BMP file. The window's rectangle sizes a compatible
 * bitmap, and BitBlt copies the window's device context into it through a memory context.
 * GetDIBits then reads the bitmap back as 24-bit bottom-up rows for bmpFileFromRows, and the
 * owners from gdiobjects.h release each GDI object on every early return.
 */
#include "foundation/services/win32/nativecapture.h"

#include "foundation/services/bmpfile.h"
#include "foundation/services/servicelimits.h"
#include "foundation/services/win32/gdiobjects.h"

#include <vector>

namespace zanvik::services {

namespace {

// The header GetDIBits fills for 24-bit rows from the bottom up, no compression.
BITMAPINFO bottomUp24(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

ByteBuffer captureNativeWindow(HWND window) {
    RECT rectangle{};
    if (window == nullptr || ::IsWindow(window) == 0 || ::GetWindowRect(window, &rectangle) == 0) {
        return {};
    }
    const LONG width = rectangle.right - rectangle.left;
    const LONG height = rectangle.bottom - rectangle.top;
    // The finished file's size is checked against the capture limit before any GDI object or pixel
    // buffer is made.
    if (width <= 0 || height <= 0 ||
        bmpHeadersBytes + bmpRowBytes(width) * height > services::maximumCaptureBytes) {
        return {};
    }
    const WindowDeviceContext screen(window, ::GetWindowDC(window));
    if (screen.get() == nullptr) {
        return {};
    }
    const MemoryContext memory(::CreateCompatibleDC(screen.get()));
    const OwnedBitmap pixels(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !pixels) {
        return {};
    }
    {
        // The inner scope puts the old object back before GetDIBits runs, since GetDIBits wants a
        // bitmap that no context holds.
        const Selection into(memory.get(), pixels.get());
        if (!into.selected() ||
            ::BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY) == 0) {
            return {};
        }
    }
    // First the size the system gives the pixel data, then the data itself.
    BITMAPINFO info = bottomUp24(width, height);
    // With a null buffer this call only fills in the header, biSizeImage among it, so the buffer
    // can be sized.
    if (::GetDIBits(screen.get(), pixels.get(), 0, static_cast<UINT>(height), nullptr, &info,
                    DIB_RGB_COLORS) == 0) {
        return {};
    }
    DWORD imageSize = info.bmiHeader.biSizeImage;
    if (imageSize == 0) {
        imageSize = static_cast<DWORD>(bmpRowBytes(width) * height);
    }
    // The header is built again because the first call may have changed its fields.
    info = bottomUp24(width, height);
    std::vector<std::uint8_t> rows(imageSize);
    // Anything other than all height rows read counts as a failure.
    if (::GetDIBits(screen.get(), pixels.get(), 0, static_cast<UINT>(height), rows.data(), &info,
                    DIB_RGB_COLORS) != height) {
        return {};
    }
    return bmpFileFromRows(width, height, rows);
}

} // namespace zanvik::services
