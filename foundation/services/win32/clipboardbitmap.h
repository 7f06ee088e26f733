#pragma once

#include "foundation/pictures/bitmap.h"
#include "foundation/services/win32/gdiobjects.h"

#include <optional>
#include <windows.h>

namespace zanvik::services {

// A bitmap of the screen's format (a device-dependent bitmap, the classic form of CF_BITMAP)
// holding the picture's pixels; alpha is dropped. Null when the picture has no pixels or the
// system refuses the bitmap.
OwnedBitmap screenBitmapOf(const Bitmap& picture);

// Opens the clipboard with `owner` as its owner, empties it, hands it the picture as CF_BITMAP
// (the system takes the bitmap over and other programs can paste it, also after this program
// ends) and closes it. No picture leaves the clipboard empty. When the clipboard cannot be
// opened (another program holds it open) it keeps what it held. Reports nothing.
void putPictureOnClipboard(HWND owner, const std::optional<Bitmap>& picture);

} // namespace zanvik::services
