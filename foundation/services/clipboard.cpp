/*
 * Decodes the picture bytes, turns the bitmap into a QImage and puts that on the Qt clipboard.
 * When decoding or conversion gives nothing, it clears the clipboard instead.
 */
#include "foundation/services/clipboard.h"

#include "foundation/pictures/decodepicture.h"
#include "foundation/windows/bitmapimage.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zanvik {

void copyPictureToClipboard(const ByteBuffer& pictureBytes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Empty bytes skip decoding.
    const std::optional<Bitmap> bitmap =
        pictureBytes.empty() ? std::nullopt : decodePicture(pictureBytes);
    const QImage image = bitmap ? imageFromBitmap(*bitmap) : QImage();
    if (image.isNull()) {
        clipboard->clear();
    } else {
        clipboard->setImage(image);
    }
}

void setClipboardOwner(ControlHandle /*window*/) {}

} // namespace zanvik
