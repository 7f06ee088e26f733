#pragma once

// A decoded picture as a GDI device-independent bitmap, ready to draw: the one conversion of a
// Bitmap for the Win32 windows. Owns its bitmap; moves, never copies.

#include "foundation/pictures/bitmap.h"
#include "foundation/windows/win32/win32api.h"
#include "foundation/windows/windowdefinition.h"

namespace zanvik::win32 {

class DibPicture final {
public:
    DibPicture() = default;
    // Null when the bitmap has no pixels, fewer or more than its size says, or GDI refuses it.
    explicit DibPicture(const Bitmap& bitmap);
    ~DibPicture();
    DibPicture(DibPicture&& other) noexcept;
    DibPicture& operator=(DibPicture&& other) noexcept;
    DibPicture(const DibPicture&) = delete;
    DibPicture& operator=(const DibPicture&) = delete;

    bool null() const { return bitmap_ == nullptr; }
    Size size() const { return size_; }

    // Draws the whole picture into the target rectangle (stretched when the sizes differ),
    // blending pixels that are not opaque over what is there.
    void draw(HDC target, const Rect& place) const;
    // Fills the area with copies of the picture from its top-left corner.
    void tile(HDC target, const Rect& area) const;

private:
    HBITMAP bitmap_ = nullptr;
    Size size_;
    bool translucent_ = false; // some pixel is not fully opaque
};

} // namespace zanvik::win32
