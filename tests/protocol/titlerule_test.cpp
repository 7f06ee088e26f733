// The title rule shared by the server and the gallery, and the replacements that store a title
// instead of refusing it. The property at the end: whatever titles the rule accepts, joined
// into a title list, come back out of the client's list reading unchanged.
#include "foundation/values/operations.h"
#include "protocol/arrivals.h"
#include "protocol/protocolconstants.h"
#include "protocol/titlerule.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

namespace zanvik::protocol {
namespace {

TEST(TitleRule, AcceptsAndRefusesByCharacterAsTheClientReads) {
    const struct {
        std::string title;
        bool good;
    } cases[] = {
        {"cat", true},
        {"\xc4\xe3\xba\xc3", true},      // 你好
        {"\x95\x5c", true},              // a character whose trail byte is "\"
        {"\x81[", true},                 // a character whose trail byte is "["
        {"duang\xa3\xac\xba\xdc", true}, // full-width comma
        {"a b.c", true},
        {"\x80", false}, // GBK's euro sign, but the client pairs 0x80 with the next byte
        {"\x80,", false},
        {"\xff", false},
        {"", false},
        {".hidden", false},
        {"a,b", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {"x..y", false},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
        {"del\x7f", false},
        {"what?", false},
        {"star*", false},
        {"a:b", false},
        {"pipe|", false},
        {"lone lead \xc4", false},
        {"\xc4\x30", false}, // trail byte out of range
        {"\xc4\x7f", false},
        {"\xfe\x50", false}, // well-formed, but the system's code page cannot convert it
        {"x[/nextimgdata]", false},
        {"[reqimgtitle]", false},
        {"\x81[reqimgtitle]", false}, // the tag's bytes are there even if the "[" is a trail
        {std::string(120, 'a'), true},
        {std::string(121, 'a'), false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(!titleFault(row.title).has_value(), row.good) << row.title;
    }
}

TEST(TitleRule, StorableTitleReplacesInsteadOfRefusing) {
    const struct {
        std::string offered;
        std::string stored;
    } cases[] = {
        {"cat", "cat"},
        {"a/b", "a\xa3\xaf"
                "b"},
        {"why?", "why\xa3\xbf"},
        {"a,b", "a\xa3\xac"
                "b"},
        {"a:b*c\"d<e>f|g\\h", "a\xa3\xba"
                              "b\xa3\xaa"
                              "c\xa3\xa2"
                              "d\xa3\xbc"
                              "e\xa3\xbe"
                              "f\xa3\xfc"
                              "g\xa3\xdc"
                              "h"},
        {".hidden", "\xa3\xaehidden"},
        {"a..b", "a\xa3\xae\xa3\xae"
                 "b"},
        {"a.b", "a.b"},
        {"tab\there", "tab\xa1\xa1here"},
        {"\x80"
         "5",
         "\xa3\xbf"
         "5"},
        {"lone \xc4", "lone \xa3\xbf"},
        {"\xfe\x50"
         "a",
         "\xa3\xbf"
         "Pa"},                                        // an unconvertible pair: its lead byte goes
        {"x[/nextimgdata]", "x[\xa3\xafnextimgdata]"}, // the "/" goes full-width first
        {"x[reqimgtitle]", "x\xa3\xdbreqimgtitle]"},
        {"\x81[reqimgtitle]", "\xa3\xbfreqimgtitle]"},
        {"", "\xce\xb4\xc3\xfc\xc3\xfb"},
        {std::string(119, 'a') + "\xc4\xe3", std::string(119, 'a')}, // cut at a character's end
        // Only what can reach the first 120 bytes counts, however long the title: ten of the
        // 7,000 tags, each "[" made full-width.
        {std::string(20, 't') +
             [] {
                 std::string tags;
                 for (int i = 0; i < 7000; ++i) {
                     tags += "[nextimg]";
                 }
                 return tags;
             }(),
         std::string(20, 't') +
             [] {
                 std::string tags;
                 for (int i = 0; i < 10; ++i) {
                     tags += "\xa3\xdbnextimg]";
                 }
                 return tags;
             }()},
        // A tag that starts below the limit and ends past it still counts.
        {std::string(115, 'a') + "[title]", std::string(115, 'a') + "\xa3\xdbtit"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(storableTitle(row.offered), row.stored) << row.offered;
        EXPECT_FALSE(titleFault(storableTitle(row.offered)).has_value()) << row.offered;
    }
}

std::string_view tagOf(std::mt19937& random) {
    static constexpr std::array tags{titleListTag,    pictureRequestTag, nextPartTag,
                                     endOfPictureTag, uploadTitleTag,    endOfUploadTag};
    std::uniform_int_distribution<std::size_t> pick(0, tags.size() - 1);
    return tags[pick(random)];
}

std::string randomTitle(std::mt19937& random) {
    // Bytes drawn mostly from the ones that matter: separators, tag pieces, lead bytes.
    static constexpr std::string_view interesting = ",.[]/:?\\\x80\x81\xfe\xff\x40\x7f";
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<std::size_t> pick(0, interesting.size() - 1);
    std::string title;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
        switch (kind(random)) {
        case 0:
            title += interesting[pick(random)];
            break;
        case 1:
            title += std::string(tagOf(random));
            break;
        default:
            title += static_cast<char>(anyByte(random));
        }
    }
    return title;
}

TEST(TitleRule, AcceptedTitlesComeBackFromTheListUnchanged) {
    std::mt19937 random(20261211);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> titles;
        std::string list(titleListTag);
        for (int i = 0; i < 5; ++i) {
            std::string title = randomTitle(random);
            if (round % 2 == 0) {
                title = storableTitle(title);
            }
            if (titleFault(title)) {
                continue;
            }
            list += (titles.empty() ? "" : ",") + title;
            titles.push_back(title);
            ++accepted;
        }
        const ByteBuffer arrival(reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
        ASSERT_FALSE(hasTag(arrival, endOfPictureTag)) << list;
        ASSERT_TRUE(hasTag(arrival, titleListTag)) << list;
        const TextList read = titleListFrom(arrival);
        ASSERT_EQ(static_cast<std::size_t>(read.count()), titles.size()) << list;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            EXPECT_EQ(read.items()[i].bytes(), titles[i]) << list;
        }
    }
    EXPECT_GT(accepted, 3000); // the generator must really produce accepted titles
}

} // namespace
} // namespace zanvik::protocol
