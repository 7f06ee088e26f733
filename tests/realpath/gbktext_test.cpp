// The reference client's text rules, on the cases where a client made to the description must
// behave exactly: the text of an arrival ends at its first zero byte, a tag that starts on the
// second byte of a double-byte character is not found, and splitting keeps no empty last field.
#include "tests/realpath/refclient/gbktext.h"

#include <gtest/gtest.h>

namespace zanvik::realpath {
namespace {

using namespace std::string_literals;

TEST(ReferenceText, TextOfEndsAtTheFirstZeroByte) {
    EXPECT_EQ(textOf("[a\0b"s), "[a");
    EXPECT_EQ(textOf("\0[/nextimgdata]"s), "");
    EXPECT_EQ(textOf(""), "");
    EXPECT_EQ(textOf("abc"), "abc");
}

TEST(ReferenceText, FindStepsOverDoubleByteCharacters) {
    struct Case {
        std::string text, needle;
        int position;
    };
    const Case cases[] = {
        {"[reqimgtitle]a,b", "[reqimgtitle]", 1},
        {"abc", "[img]", -1},
        {"\xB0[img]", "[img]", -1},     // taken as the trail byte of 0xB0's character
        {"a[img]", "[img]", 2},         // after an ASCII byte it is found
        {"\xB0\xA1[img]", "[img]", 3},  // after a whole character too
        {"\xB0\xA1\xB0", "[img]", -1},  // a lead byte at the end ends the search
        {"x[nextimg]", "[nextimg]", 2}, // a tag anywhere counts
        {"[nexttitle][nextimg]", "[nextimg]", 12},
        {"[NEXTIMG]", "[nextimg]", -1}, // case matters
        {"[img", "[img]", -1},          // fewer bytes than the tag
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findOnBoundary(c.text, c.needle), c.position) << toHex(c.text);
    }
}

TEST(ReferenceText, ATagAfterTheFirstZeroByteIsNotInTheArrival) {
    EXPECT_FALSE(arrivalHasTag("\xFF\xD8\0[/nextimgdata]"s, "[/nextimgdata]"));
    EXPECT_TRUE(arrivalHasTag("data[/nextimgdata]\0"s, "[/nextimgdata]"));
    EXPECT_FALSE(arrivalHasTag("\x81[/nextimgdata]", "[/nextimgdata]"));
}

TEST(ReferenceText, SplitKeepsEmptyFieldsButNoEmptyLastOne) {
    struct Case {
        std::string text;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,b,", {"a", "b"}},
        {",", {""}},
        {"a", {"a"}},
        {"", {}},
        {"\x81,x", {"\x81,x"}},                  // the comma is the trail byte of a character
        {"\xB0\xA1,\xB0", {"\xB0\xA1", "\xB0"}}, // a lead byte at the end ends the scan
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitOnBoundary(c.text, ","), c.fields) << toHex(c.text);
    }
}

TEST(ReferenceText, TitlesDropThirteenBytesWhateverTheyAre) {
    EXPECT_TRUE(titlesOf("[reqimgtitle]").empty());
    EXPECT_EQ(titlesOf("[reqimgtitle]a,b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(titlesOf("[reqimgtitle],a"), (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(titlesOf("xx[reqimgtitle]a"), (std::vector<std::string>{"e]a"}));
    EXPECT_EQ(titlesOf("[reqimgtitle]a,b\0,c"s), (std::vector<std::string>{"a", "b"}));
}

TEST(ReferenceText, HexCarriesEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    std::string back;
    ASSERT_TRUE(fromHex(toHex(all), back));
    EXPECT_EQ(back, all);
    EXPECT_FALSE(fromHex("abc", back));
    EXPECT_FALSE(fromHex("zz", back));
}

} // namespace
} // namespace zanvik::realpath
