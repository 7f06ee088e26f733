#include "server/freetitle.h"
#include "server/memorycatalog.h"

#include <gtest/gtest.h>
#include <memory>

namespace zanvik::server {
namespace {

// GBK of 猫 is C3 A8; 0x81 and 0xFE are the edges of the lead-byte range.
TEST(FreeTitle, CandidatesAreCutAtACharacterBoundary) {
    struct Case {
        const char* why;
        std::string title;
        int n;
        std::size_t maxBytes;
        std::string expected;
    };
    const std::string cat = "\xc3\xa8";
    const Case cases[] = {
        {"the first candidate is the title", "cat", 1, 120, "cat"},
        {"then a suffix", "cat", 2, 120, "cat(2)"},
        {"numbers grow", "cat", 137, 120, "cat(137)"},
        {"exactly at the limit", "abcdefghi", 2, 12, "abcdefghi(2)"},
        {"one over: cut one byte", "abcdefghij", 2, 12, "abcdefghi(2)"},
        {"longer suffix, longer cut", "abcdefghij", 10, 12, "abcdefgh(10)"},
        {"never half a character", "a" + cat + cat, 2, 7, "a" + cat + "(2)"},
        {"cut before a character that does not fit", "a" + cat + cat, 2, 6, "a" + cat + "(2)"},
        {"one byte short of the character", cat + cat, 2, 6, cat + "(2)"},
        {"a character whose trail is '('",
         "a\x81\x28"
         "b",
         2, 5, "a(2)"},
        {"0xFE leads too", "\xfe\x40\xfe\x40", 2, 6, "\xfe\x40(2)"},
        {"0x80 is a single byte", "\x80\x80\x80", 2, 5, "\x80\x80(2)"},
        {"a lone lead byte at the end counts as one", "ab\x81", 2, 6, "ab\x81(2)"},
        {"the whole base cut away", cat, 2, 4, "(2)"},
        {"not even the suffix fits", "cat", 100, 4, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(titleCandidate(c.title, c.n, c.maxBytes), c.expected) << c.why;
        EXPECT_LE(titleCandidate(c.title, c.n, c.maxBytes).size(), c.maxBytes) << c.why;
    }
}

// Someone asked for the title and every numbered form of it, so each is retired: the picture is
// still stored, under the title and a random suffix (the stores on disk: postgresstore_test).
TEST(FreeTitle, WhenEveryNumberedTitleIsTakenARandomSuffixIsUsed) {
    MemoryCatalog memory;
    const std::vector<std::uint8_t> picture{0xFF, 0xD8, 0xFF, 1, 2, 3};
    for (PictureCatalog* store : std::vector<PictureCatalog*>{&memory}) {
        std::vector<std::string> taken;
        for (int n = 1; n <= maxTitleSuffix; ++n) {
            taken.push_back(titleCandidate("busy", n, 120));
        }
        store->retireAll(taken);
        const auto stored = store->storeUnderFreeTitle("busy", picture, 120);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->rfind("busy(#", 0), 0u) << *stored;
        EXPECT_EQ(stored->size(), std::string("busy(#12345678)").size()) << *stored;
        const auto back = store->picture(*stored);
        ASSERT_NE(back.bytes, nullptr);
        EXPECT_EQ(*back.bytes, picture);
    }
}

} // namespace
} // namespace zanvik::server
