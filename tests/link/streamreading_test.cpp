// How the program reads the first bytes of an announced connection, the frames of a streamed
// one, and writes its requests in either mode.
#include "foundation/values/operations.h"
#include "link/requests.h"
#include "link/streamopening.h"
#include "link/streamreader.h"
#include "protocol/streamframes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik::link {
namespace {

using protocol::frame;
using protocol::FrameKind;

ByteBuffer bytes(std::string_view text) {
    return ByteBuffer::fromString(text);
}

// Copied into a std::string so that rows can append frame bytes to it.
const std::string acceptance(protocol::streamAcceptance);

// Each row: the arrivals, and the verdict and rest after the last one.
TEST(StreamOpening, FirstBytesDecideTheMode) {
    // Only the last read is checked. The verdict is streamed once the whole acceptance has
    // arrived, with rest being the bytes after it. It is tagged as soon as the bytes cannot begin
    // the acceptance, with rest being every byte read so far, earlier arrivals included. It stays
    // undecided while the bytes are only the front of the acceptance, with an empty rest.
    const struct {
        const char* name;
        std::vector<std::string> arrivals;
        StreamOpening::Verdict verdict;
        std::string rest;
    } rows[] = {
        {"the acceptance", {acceptance}, StreamOpening::Verdict::streamed, ""},
        {"the acceptance and a frame",
         {acceptance + std::string("L\0\0\0\0", 5)},
         StreamOpening::Verdict::streamed,
         std::string("L\0\0\0\0", 5)},
        {"the acceptance in pieces",
         {"[zan", "vik stream 1 acc", "epted]L"},
         StreamOpening::Verdict::streamed,
         "L"},
        {"a tagged title list",
         {"[reqimgtitle]a,b"},
         StreamOpening::Verdict::tagged,
         "[reqimgtitle]a,b"},
        {"a tagged reply cut after its first byte",
         {"[", "nexttitle]"},
         StreamOpening::Verdict::tagged,
         "[nexttitle]"},
        {"picture bytes", {"\xFF\xD8\xFF"}, StreamOpening::Verdict::tagged, "\xFF\xD8\xFF"},
        {"only the front of the acceptance", {"[zanvik"}, StreamOpening::Verdict::undecided, ""},
    };
    for (const auto& row : rows) {
        StreamOpening opening;
        StreamOpening::Read read;
        for (const auto& arrival : row.arrivals) {
            read = opening.read(bytes(arrival));
        }
        EXPECT_EQ(read.verdict, row.verdict) << row.name;
        EXPECT_EQ(read.rest.asStringView(), row.rest) << row.name;
    }
}

// The reads are 1000 bytes each and ignore frame bounds. The title list still comes as one whole
// item, and the 3000-byte picture as several picture items, the last with ends set. The empty
// picture frame comes as an empty item with ends set.
TEST(StreamReader, PicturesComeInPiecesEverythingElseWhole) {
    const std::string picture(3000, 'p');
    const std::string stream = frame(FrameKind::titleList, "甲,乙") +
                               frame(FrameKind::picture, picture) + frame(FrameKind::picture);
    StreamReader reader;
    std::vector<StreamItem> items;
    std::string gathered;
    for (std::size_t at = 0; at < stream.size(); at += 1000) {
        ASSERT_TRUE(reader.read(bytes(std::string_view(stream).substr(at, 1000)), items));
    }
    // At least four items: the title list, two or more picture pieces, and the empty picture.
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items.front().kind, FrameKind::titleList);
    EXPECT_EQ(items.front().bytes.asStringView(), "甲,乙");
    for (std::size_t i = 1; i + 1 < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, FrameKind::picture);
        gathered += items[i].bytes.asStringView();
    }
    EXPECT_EQ(gathered, picture);
    EXPECT_TRUE(items[items.size() - 2].ends) << "the picture's last piece";
    EXPECT_EQ(items.back().kind, FrameKind::picture) << "an empty picture still comes";
    EXPECT_TRUE(items.back().bytes.empty());
    EXPECT_TRUE(items.back().ends);
    EXPECT_FALSE(reader.midFrame());
}

// A good uploadStored frame is followed by a frameHeader for uploadReceived given 9, which the
// reader refuses. It keeps the item before that header, records a fault text and stays stopped, so
// a later good frame adds nothing.
TEST(StreamReader, AFrameThatLiesStopsTheReading) {
    StreamReader reader;
    std::vector<StreamItem> items;
    EXPECT_FALSE(reader.read(bytes(frame(FrameKind::uploadStored, "t") +
                                   protocol::frameHeader(FrameKind::uploadReceived, 9)),
                             items));
    ASSERT_EQ(items.size(), 1u) << "what came before the fault is still read";
    EXPECT_FALSE(reader.fault().empty());
    EXPECT_FALSE(reader.read(bytes(frame(FrameKind::titleList, "x")), items));
    EXPECT_EQ(items.size(), 1u) << "nothing after it";
}

// nextPart and uploadStart have no framed form and give empty bytes. Only the picture and
// upload-title requests carry the title, in both forms.
TEST(Requests, TaggedOrFramed) {
    const Text title("t");
    const struct {
        Request request;
        std::string tagged;
        std::string framed;
    } rows[] = {
        {Request::titleList, "[reqimgtitle]", frame(FrameKind::titleListRequest)},
        {Request::picture, "[reqimgdata]t", frame(FrameKind::pictureRequest, "t")},
        {Request::nextPart, "[nextimgdata]", ""},
        {Request::uploadTitle, "[title]t", frame(FrameKind::uploadTitle, "t")},
        {Request::uploadStart, "[img]", ""},
        {Request::uploadEnd, "[/img]", frame(FrameKind::uploadEnd)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(requestBytes(row.request, title, false).asStringView(), row.tagged);
        EXPECT_EQ(requestBytes(row.request, title, true).asStringView(), row.framed);
    }
    // A chunk goes out raw when tagged, and inside an uploadChunk frame when framed.
    EXPECT_EQ(chunkBytes(bytes("abc"), false).asStringView(), "abc");
    EXPECT_EQ(chunkBytes(bytes("abc"), true).asStringView(), frame(FrameKind::uploadChunk, "abc"));
}

} // namespace
} // namespace zanvik::link
