// The texts the Windows dialogs are given: the open-file dialog's filter list and the
// out-of-memory message.
#include "foundation/services/win32/filterlist.h"
#include "foundation/services/win32/outofmemorytext.h"
#include "foundation/values/gbkcodec.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace zanvik {
namespace {

// Each | that is a character by itself becomes a zero byte, trailing blanks are dropped, and the
// list ends with two zeros. An empty or blank filter gives an empty string, and a trailing || adds
// no third zero.
TEST(SystemFilterList, PairsBecomeTheZeroSeparatedListTheDialogTakes) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string filter; // GBK
        std::string expected;
    } cases[] = {
        {"the share window's", gbkFromUtf8("jpg图像文件(*.jpg)|*.jpg").c_str(),
         gbkFromUtf8("jpg图像文件(*.jpg)").c_str() + "\0*.jpg\0\0"s},
        {"two pairs, trailing blanks", "a|*.a|b|*.b \t\r\n", "a\0*.a\0b\0*.b\0\0"s},
        {"ends with || already", "x|*.x||", "x\0*.x\0\0"s},
        {"a second byte 7C is no bar", "\xB0\x7C|*.jpg", "\xB0\x7C\0*.jpg\0\0"s},
        {"empty", "", ""},
        {"only blanks", "  ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(services::systemFilterList(Text(c.filter)), c.expected) << c.name;
    }
}

TEST(OutOfMemoryText, NamesTheBytesInGbkWithoutAllocating) {
    std::array<char, 128> room{};
    // The byte count is written in decimal into the GBK message, within the room the caller gives.
    EXPECT_EQ(std::string(services::outOfMemoryText(room, 123456789)),
              gbkFromUtf8("内存不足，程序将退出。\n(123456789 字节)").bytes());
    // Too little room: cut short, still ended.
    std::array<char, 5> small{};
    // Five bytes of room hold four characters and the ending zero.
    EXPECT_EQ(std::string(services::outOfMemoryText(small, 1)).size(), 4U);
}

} // namespace
} // namespace zanvik
