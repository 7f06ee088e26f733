/*
 * Turns encoded picture bytes into Qt images through the program's decoder and imageFromBitmap:
 * one image for a still picture, or each frame with its delay plus the loop count for an
 * animation.
 */
#include "foundation/windows/pictureframes.h"

#include "foundation/pictures/decodepicture.h"
#include "foundation/windows/bitmapimage.h"

namespace zanvik {

QImage imageFromPictureBytes(const ByteBuffer& bytes) {
    auto bitmap = decodePicture(bytes);
    return bitmap ? imageFromBitmap(*bitmap) : QImage();
}

DecodedFrames framesFromPictureBytes(const ByteBuffer& bytes) {
    DecodedFrames result;
    auto animation = decodeAnimation(bytes);
    if (!animation) {
        return result;
    }
    for (const AnimationFrame& frame : animation->frames) {
        QImage image = imageFromBitmap(frame.bitmap);
        // A single frame that fails to convert drops the whole animation, so frames and delays
        // never come back partial.
        if (image.isNull()) {
            return {};
        }
        result.frames.push_back(std::move(image));
        result.delaysMilliseconds.push_back(frame.delayMilliseconds);
    }
    result.loopCount = animation->loopCount;
    return result;
}

} // namespace zanvik
