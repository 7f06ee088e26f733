/*
 * Paints a window into a memory DC and bitmap sized to the client area, then copies it to the
 * screen with one BitBlt; without those it draws straight to the window.
 */
#include "foundation/windows/win32/bufferedpaint.h"

namespace zanvik::win32 {

void paintBuffered(HWND window, const std::function<void(HDC)>& draw) {
    PAINTSTRUCT paint{};
    HDC screen = BeginPaint(window, &paint);
    if (screen == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    HDC buffer = CreateCompatibleDC(screen);
    // Each side is at least 1 pixel, so an empty client area still gets a bitmap.
    HBITMAP pixels = CreateCompatibleBitmap(screen, client.right > 0 ? client.right : 1,
                                            client.bottom > 0 ? client.bottom : 1);
    if (buffer == nullptr || pixels == nullptr) {
        // No memory for the buffer: draw straight onto the window.
        if (pixels != nullptr) {
            DeleteObject(pixels);
        }
        if (buffer != nullptr) {
            DeleteDC(buffer);
        }
        draw(screen);
        EndPaint(window, &paint);
        return;
    }
    HGDIOBJ previous = SelectObject(buffer, pixels);
    draw(buffer);
    BitBlt(screen, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    // The DC's first bitmap goes back before the bitmap and DC are deleted, since GDI does not
    // delete a bitmap still selected into a DC.
    SelectObject(buffer, previous);
    DeleteObject(pixels);
    DeleteDC(buffer);
    EndPaint(window, &paint);
}

} // namespace zanvik::win32
