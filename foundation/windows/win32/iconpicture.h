#pragma once

// Window icons from picture bytes: an icon file keeps its own transparency (the system picks
// the image that suits); any other picture decodeable by decodePicture becomes an opaque icon.

#include "foundation/values/bytebuffer.h"
#include "foundation/windows/win32/win32api.h"

namespace zanvik::win32 {

// A new icon that the caller destroys (DestroyIcon); null when the bytes give none.
HICON iconFromPictureBytes(const ByteBuffer& bytes);

} // namespace zanvik::win32
