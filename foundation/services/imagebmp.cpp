/*
 * Turns a QImage into a 24-bit BMP by handing the width/height overload each row as 32-bit pixel
 * words.
 */
#include "foundation/services/imagebmp.h"

#include "foundation/services/bmpfile.h"

namespace zanvik {

ByteBuffer encodeBmp24(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    // RGB32 and ARGB32 already hold one 32-bit word per pixel; other formats are converted first.
    const QImage rgb =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    return encodeBmp24(rgb.width(), rgb.height(), [&rgb](std::int32_t y) {
        return reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    });
}

} // namespace zanvik
