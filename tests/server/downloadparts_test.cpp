/*
 * Checks, case by case, how many bytes nextPartLength puts in the next download part, given the
 * remaining bytes and a part limit.
 */
#include "server/downloadparts.h"
#include "tests/support/byteview.h"

#include <gtest/gtest.h>
#include <string>

namespace zanvik::server {
namespace {

using ::zanvik::testing::bytesOf;

TEST(DownloadParts, CutsBeforeATagThatTheClientWouldSee) {
    const struct {
        const char* name;
        std::string rest;
        std::size_t maxPart;
        std::size_t expected;
    } cases[] = {
        {"nothing left", "", 10, 0},
        {"shorter than a part", "abc", 10, 3},
        {"longer than a part", std::string(50, 'x'), 10, 10},
        {"end tag inside", "ab[/nextimgdata]cd", 100, 3},
        {"title tag first", "[reqimgtitle]x", 100, 1},
        {"both: the earlier wins", "x[reqimgtitle][/nextimgdata]", 100, 2},
        {"tag after a zero byte is unseen", std::string("ab\0[/nextimgdata]", 17), 100, 17},
        {"tag cut by the part's end is harmless", "abc[/nextimgdata]", 8, 8},
        {"part starting inside a tag", "/nextimgdata]zz", 100, 15},
    };
    for (const auto& row : cases) {
        // The expected lengths end a part one byte into the earliest whole tag: in
        // "ab[/nextimgdata]cd" the tag starts at 2, so the part is "ab[", length 3. A tag after a
        // zero byte, or one cut by the limit, leaves the part at full length.
        EXPECT_EQ(nextPartLength(bytesOf(row.rest), row.maxPart), row.expected) << row.name;
    }
}

} // namespace
} // namespace zanvik::server
