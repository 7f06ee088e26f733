#pragma once

// The one conversion of a decoded Bitmap to a Qt image, for the widgets that show pictures and
// for the clipboard.

#include "foundation/pictures/bitmap.h"

#include <QImage>

namespace zanvik {

// The bitmap as a QImage (32-bit ARGB, a copy that shares nothing with the bitmap); null when
// the bitmap has no pixels or fewer or more pixels than its size says.
QImage imageFromBitmap(const Bitmap& bitmap);

} // namespace zanvik
