#pragma once

#include "foundation/values/bytebuffer.h"
#include "foundation/windows/controlhandle.h"

namespace zanvik {

// Puts the picture that the bytes hold (any format decodePicture knows, told by its first bytes)
// on the system clipboard as an image; other programs can paste it (on X11 they read it as
// image/png or image/bmp while the program runs). Bytes that do not decode, the empty buffer
// included, empty the clipboard. Reports nothing. UI thread only.
void copyPictureToClipboard(const ByteBuffer& pictureBytes);

// The window that owns what copyPictureToClipboard puts there: MainWindow's, which lives as long
// as the program, named once at start-up. On Windows the clipboard has an owner window; until
// one is named, or once it is gone, the active window of the UI thread owns it. Qt owns the
// clipboard for the whole program, so there it changes nothing. UI thread only.
void setClipboardOwner(ControlHandle window);

} // namespace zanvik
