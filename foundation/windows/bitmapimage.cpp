/*
 * Turns a Bitmap into a QImage by viewing its pixel array as ARGB32 rows of width*4 bytes, then
 * deep-copying that view so the result outlives the bitmap.
 */
#include "foundation/windows/bitmapimage.h"

#include <cstddef>

namespace zanvik {

QImage imageFromBitmap(const Bitmap& bitmap) {
    // A 3x2 bitmap must hold exactly 6 pixels; any other count, or a side of zero or less, gives a
    // null image.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() !=
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        return {};
    }
    const QImage view(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width,
                      bitmap.height, static_cast<qsizetype>(bitmap.width) * 4,
                      QImage::Format_ARGB32);
    return view.copy(); // null when the copy cannot be allocated
}

} // namespace zanvik
