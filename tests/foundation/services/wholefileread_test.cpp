// Reading an open file whole: a failing read at any point gives the empty buffer, never the
// part that arrived before it; a file that ends early gives what arrived.
#include "foundation/services/servicelimits.h"
#include "foundation/services/wholefileread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace zanvik::services {
namespace {

// A file of `content` whose reads give at most `step` bytes each; the call numbered `failAt`
// (from 1) fails with `error` once, and the file ends after `endsAfter` bytes.
struct ScriptedFile {
    std::string content;
    std::size_t step;
    int failAt = 0;
    int error = 0;
    std::size_t endsAfter = std::string::npos;

    int calls = 0;
    std::size_t offset = 0;

    ssize_t read(void* into, std::size_t count) {
        ++calls;
        if (calls == failAt) {
            errno = error;
            return -1;
        }
        const std::size_t end = std::min(content.size(), endsAfter);
        const std::size_t n = std::min({count, step, end - std::min(end, offset)});
        std::memcpy(into, content.data() + offset, n);
        offset += n;
        return static_cast<ssize_t>(n);
    }
};

std::string pattern(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(i * 13 + 7);
    }
    return bytes;
}

TEST(ReadWholeFile, GivesAllOrNothing) {
    const std::string small = pattern(10000);
    const std::string large = pattern(static_cast<std::size_t>(fileReadChunkBytes) * 2 + 123);
    const struct {
        const char* what;
        std::string content;
        std::size_t step;
        int failAt;
        int error;
        std::size_t endsAfter;
        std::string expected;
    } cases[] = {
        {"one read", small, small.size(), 0, 0, std::string::npos, small},
        {"many short reads", small, 999, 0, 0, std::string::npos, small},
        {"chunk by chunk", large, large.size(), 0, 0, std::string::npos, large},
        {"the first read fails", small, 999, 1, EIO, std::string::npos, ""},
        {"a middle read fails", small, 999, 5, EIO, std::string::npos, ""},
        {"the last read fails", small, 1000, 10, EIO, std::string::npos, ""},
        {"a later chunk fails", large, large.size(), 2, EIO, std::string::npos, ""},
        {"an interrupted read is retried", small, 999, 3, EINTR, std::string::npos, small},
        {"a file that shrank", small, 999, 0, 0, 4000, small.substr(0, 4000)},
    };
    for (const auto& c : cases) {
        ScriptedFile file{c.content, c.step, c.failAt, c.error, c.endsAfter};
        const ByteBuffer got = readWholeFile(
            -1, static_cast<std::int64_t>(c.content.size()),
            [&file](int, void* into, std::size_t count) { return file.read(into, count); });
        EXPECT_EQ(got, ByteBuffer::fromString(c.expected)) << c.what;
    }
}

} // namespace
} // namespace zanvik::services
