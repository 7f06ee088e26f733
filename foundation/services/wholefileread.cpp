#include "foundation/services/wholefileread.h"

#include "foundation/services/servicelimits.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

namespace zanvik::services {

ByteBuffer readWholeFile(int fd, std::int64_t size, const ReadCall& read) {
    if (size <= 0) {
        return {};
    }
    // Read in chunks straight into the buffer reserved for the whole file: no zero fill and no
    // second copy of a large file.
    ByteBuffer bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    std::vector<std::uint8_t> chunk(
        static_cast<std::size_t>(std::min<std::int64_t>(size, fileReadChunkBytes)));
    std::int64_t left = size;
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
        const ssize_t got = read(fd, chunk.data(), want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {};
        }
        if (got == 0) {
            break;
        }
        bytes.append(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
        left -= got;
    }
    return bytes;
}

} // namespace zanvik::services
