#pragma once

// The bytes of the pictures that window definitions name, from the resources compiled into the
// program or from a file.

#include "foundation/values/bytebuffer.h"

#include <string_view>

namespace zanvik {

// The whole content of a resource (":/...") or file path (UTF-8); empty when it cannot be read.
ByteBuffer readPictureBytes(std::string_view path);

} // namespace zanvik
