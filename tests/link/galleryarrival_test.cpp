// How the gallery reads one arrival, joined replies included: a table of arrivals as a network
// may deliver them, each with the messages it must be read as.
#include "link/galleryarrival.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zanvik::protocol {
namespace {

using namespace std::string_literals;

struct ArrivalCase {
    const char* name;
    std::string arrival;
    std::string pictureBytes;
    bool asksForNextPart;
    bool endOfPicture;
    std::optional<std::vector<std::string>> titles;
};

std::optional<std::vector<std::string>> titlesOf(const std::optional<TextList>& list) {
    if (!list) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (const Text& title : *list) {
        out.emplace_back(title.bytes());
    }
    return out;
}

// A JPEG's last bytes, zero bytes included, as a split picture part may end.
const std::string jpegTail = "\x12\x00\x34\xFF\xD9"s;
const std::string endTag = "[/nextimgdata]";
const std::string listTag = "[reqimgtitle]";
const std::string jia = "\xBC\xD7"; // 甲 in GBK
const std::string yi = "\xD2\xD2";  // 乙 in GBK

const ArrivalCase cases[] = {
    // One message each: the classification by text, first match only.
    {"picturePart", "abc", "abc", true, false, std::nullopt},
    {"picturePartWithZeroBytes", jpegTail, jpegTail, true, false, std::nullopt},
    {"endTagAlone", endTag, "", false, true, std::nullopt},
    {"titleList", listTag + "a,b", "", false, false, std::vector<std::string>{"a", "b"}},
    {"emptyTitleList", listTag, "", false, false, std::vector<std::string>{}},
    {"endTagBeforeItsTextEnds", "x" + endTag + "y", "", false, true, std::nullopt},
    {"bothTagsCountAsEnd", listTag + endTag + "z", "", false, true, std::nullopt},
    {"tagAfterAZeroByteIsPictureData", "\0"s + endTag + "q", "\0"s + endTag + "q", true, false,
     std::nullopt},
    // Joined: the rest of a split picture part, then the end tag.
    {"bytesThenEndTag", "tail bytes" + endTag, "tail bytes", false, true, std::nullopt},
    {"bytesWithZeroThenEndTag", jpegTail + endTag, jpegTail, false, true, std::nullopt},
    {"zeroByteThenEndTag", "\0"s + endTag, "\0"s, false, true, std::nullopt},
    // Joined: the end tag, then a whole title list.
    {"endTagThenList", endTag + listTag + jia + "," + yi, "", false, true,
     std::vector<std::string>{jia, yi}},
    {"endTagThenEmptyList", endTag + listTag, "", false, true, std::vector<std::string>{}},
    {"bytesEndTagAndList", jpegTail + endTag + listTag + "a", jpegTail, false, true,
     std::vector<std::string>{"a"}},
    // Not readable unambiguously: left as the text says.
    {"listThenEndTag", listTag + "a,b" + endTag, "", false, true, std::nullopt},
    {"twoEndTags", endTag + endTag, "", false, true, std::nullopt},
    {"endTagThenListWithZero", endTag + listTag + "a\0b"s, "", false, true, std::nullopt},
    {"endTagThenListThenEndTag", endTag + listTag + "a" + endTag, "", false, true, std::nullopt},
    {"endTagThenPictureBytes", endTag + "more", "", false, true, std::nullopt},
};

class GalleryArrivalTest : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(GalleryArrivalTest, IsReadAsTheMessagesItHolds) {
    const ArrivalCase& row = GetParam();
    const GalleryArrival read = readGalleryArrival(ByteBuffer::fromString(row.arrival));
    EXPECT_EQ(read.pictureBytes.asStringView(), row.pictureBytes);
    EXPECT_EQ(read.asksForNextPart, row.asksForNextPart);
    EXPECT_EQ(read.endOfPicture, row.endOfPicture);
    EXPECT_EQ(titlesOf(read.titles), row.titles);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, GalleryArrivalTest, ::testing::ValuesIn(cases),
                         zanvik::testing::rowName);

} // namespace
} // namespace zanvik::protocol
