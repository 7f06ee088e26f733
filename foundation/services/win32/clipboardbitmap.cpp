#include "foundation/services/win32/clipboardbitmap.h"

namespace zanvik::services {

OwnedBitmap screenBitmapOf(const Bitmap& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return {};
    }
    const WindowDeviceContext screen(nullptr, ::GetDC(nullptr));
    if (screen.get() == nullptr) {
        return {};
    }
    OwnedBitmap bitmap(::CreateCompatibleBitmap(screen.get(), picture.width, picture.height));
    if (!bitmap) {
        return {};
    }
    // The pixels 0xAARRGGBB, top row first, are exactly a 32-bit top-down DIB's rows.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (::SetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(picture.height),
                    picture.pixels.data(), &info, DIB_RGB_COLORS) != picture.height) {
        return {};
    }
    return bitmap;
}

void putPictureOnClipboard(HWND owner, const std::optional<Bitmap>& picture) {
    OwnedBitmap bitmap = picture ? screenBitmapOf(*picture) : OwnedBitmap();
    if (::OpenClipboard(owner) == 0) {
        return;
    }
    ::EmptyClipboard();
    // Once the clipboard holds the bitmap it is the system's: it must not be deleted here.
    if (bitmap && ::SetClipboardData(CF_BITMAP, bitmap.get()) != nullptr) {
        bitmap.release();
    }
    ::CloseClipboard();
}

} // namespace zanvik::services
