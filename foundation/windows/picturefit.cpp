#include "foundation/windows/picturefit.h"

#include <cstdint>

namespace zanvik {
namespace {

// The largest size of the picture's proportions within the bounds (rounded down, as Qt's
// QSize::scaled with KeepAspectRatio gives it).
Size scaledToFit(Size picture, Size bounds) {
    if (picture.width == 0 || picture.height == 0) {
        return bounds;
    }
    const std::int64_t widthAtFullHeight =
        std::int64_t{bounds.height} * picture.width / picture.height;
    if (widthAtFullHeight <= bounds.width) {
        return {static_cast<std::int32_t>(widthAtFullHeight), bounds.height};
    }
    return {bounds.width,
            static_cast<std::int32_t>(std::int64_t{bounds.width} * picture.height / picture.width)};
}

} // namespace

Rect fitCentred(Size picture, Rect box) {
    Size shown = picture;
    if (shown.width > box.width || shown.height > box.height) {
        shown = scaledToFit(picture, {box.width, box.height});
    }
    return {box.left + (box.width - shown.width) / 2, box.top + (box.height - shown.height) / 2,
            shown.width, shown.height};
}

} // namespace zanvik
