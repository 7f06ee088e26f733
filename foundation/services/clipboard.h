#pragma once

#include "foundation/values/bytebuffer.h"

namespace zanvik {

// Puts the picture that the bytes hold (any format decodePicture knows, told by its first bytes)
// on the system clipboard as an image; other programs can paste it (on X11 they read it as
// image/png or image/bmp while the program runs). Bytes that do not decode, the empty buffer
// included, empty the clipboard. Reports nothing. UI thread only.
void copyPictureToClipboard(const ByteBuffer& pictureBytes);

} // namespace zanvik
