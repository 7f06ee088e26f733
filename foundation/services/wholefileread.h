#pragma once

#include "foundation/values/bytebuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>

namespace zanvik::services {

// One call that reads from an open file as read(2) does: up to `count` bytes into `into`; gives
// how many arrived, 0 at the end of the file, or -1 with errno set.
using ReadCall = std::function<ssize_t(int fd, void* into, std::size_t count)>;

// Reads the `size` bytes of the open file `fd` through `read`, in chunks of
// services::fileReadChunkBytes, retrying calls that a signal interrupted. A file that ends
// early (it shrank meanwhile) gives what arrived. A call that fails, at any point, gives the
// empty buffer: a truncated buffer would pass for the whole file.
ByteBuffer readWholeFile(int fd, std::int64_t size, const ReadCall& read);

} // namespace zanvik::services
