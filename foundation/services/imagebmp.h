#pragma once

#include "foundation/values/bytebuffer.h"

#include <QImage>

namespace zanvik {

// The image as a complete 24-bit BMP file (the layout of bmpfile.h); alpha is dropped. Empty
// for an empty image or one whose file would exceed services::maximumCaptureBytes.
ByteBuffer encodeBmp24(const QImage& image);

} // namespace zanvik
