/*
 * Converts a Bitmap once into a 32-bit top-down DIB section with premultiplied alpha, and records
 * whether any pixel is translucent. draw chooses its GDI call from that flag and the target size:
 * AlphaBlend for translucent pictures, BitBlt at the natural size, and a halftone StretchBlt
 * otherwise. tile repeats draw at the natural size. A move hands the bitmap handle over and leaves
 * the source null.
 */
#include "foundation/windows/win32/dibpicture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zanvik::win32 {
namespace {

// Premultiplies a 0xAARRGGBB pixel, as AlphaBlend wants it.
std::uint32_t premultiplied(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 255) {
        return pixel;
    }
    // Rounds to the nearest value. Alpha 128 with channel 255 gives (255*128+127)/255 = 128, and
    // alpha 0 gives 0 for every channel.
    const auto channel = [alpha](std::uint32_t value) { return (value * alpha + 127) / 255; };
    return (alpha << 24) | (channel((pixel >> 16) & 0xFF) << 16) |
           (channel((pixel >> 8) & 0xFF) << 8) | channel(pixel & 0xFF);
}

} // namespace

DibPicture::DibPicture(const Bitmap& bitmap) {
    // When the declared size and the pixel count disagree, the picture stays null, so draw and
    // tile do nothing.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() !=
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bitmap.width;
    info.bmiHeader.biHeight = -bitmap.height; // top row first, as the Bitmap holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Either failure leaves the picture null.
    if (bitmap_ == nullptr || bits == nullptr) {
        bitmap_ = nullptr;
        return;
    }
    // 0xAARRGGBB in memory is B, G, R, A: the DIB's own order.
    auto* target = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const std::uint32_t pixel = bitmap.pixels[i];
        // A single pixel with alpha below 255 is enough to send every draw through AlphaBlend.
        translucent_ = translucent_ || (pixel >> 24) != 255;
        target[i] = premultiplied(pixel);
    }
    // GdiFlush completes any batched GDI work before the section's memory is relied on.
    GdiFlush();
    size_ = {bitmap.width, bitmap.height};
}

DibPicture::~DibPicture() {
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
}

DibPicture::DibPicture(DibPicture&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)), size_(std::exchange(other.size_, {})),
      translucent_(other.translucent_) {}

DibPicture& DibPicture::operator=(DibPicture&& other) noexcept {
    if (this != &other) {
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        size_ = std::exchange(other.size_, {});
        translucent_ = other.translucent_;
    }
    return *this;
}

void DibPicture::draw(HDC target, const Rect& place) const {
    if (bitmap_ == nullptr || place.width <= 0 || place.height <= 0) {
        return;
    }
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ previous = SelectObject(source, bitmap_);
    if (translucent_) {
        // Constant alpha 255 with per-pixel alpha expects premultiplied source pixels, which the
        // constructor produced.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(target, place.left, place.top, place.width, place.height, source, 0, 0,
                   size_.width, size_.height, blend);
    } else if (place.width == size_.width && place.height == size_.height) {
        BitBlt(target, place.left, place.top, place.width, place.height, source, 0, 0, SRCCOPY);
    } else {
        const int previousMode = SetStretchBltMode(target, HALFTONE);
        POINT origin{};
        SetBrushOrgEx(target, 0, 0, &origin); // HALFTONE wants the brush origin set again
        StretchBlt(target, place.left, place.top, place.width, place.height, source, 0, 0,
                   size_.width, size_.height, SRCCOPY);
        // Restores the caller's stretch mode and brush origin, so the DC is left as it was given.
        SetStretchBltMode(target, previousMode);
        SetBrushOrgEx(target, origin.x, origin.y, nullptr);
    }
    SelectObject(source, previous);
    DeleteDC(source);
}

void DibPicture::tile(HDC target, const Rect& area) const {
    if (bitmap_ == nullptr) {
        return;
    }
    // Steps by the picture size from the area's top-left, so the last row and column may overhang
    // the area. A 10-wide picture across a 25-wide area draws at left offsets 0, 10 and 20.
    for (int top = area.top; top < area.top + area.height; top += size_.height) {
        for (int left = area.left; left < area.left + area.width; left += size_.width) {
            draw(target, {left, top, size_.width, size_.height});
        }
    }
}

} // namespace zanvik::win32
