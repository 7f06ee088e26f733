// Frames of the streamed mode: written and read back whole, cut anywhere, and refused when
// they lie.
#include "protocol/protocolconstants.h"
#include "protocol/streamframes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik::protocol {
namespace {

// A view over the string's own bytes with no copy, valid only while the string lives.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A whole frame: its kind and its joined payload; the defaulted == lets whole vectors of frames be
// compared.
struct ReadFrame {
    FrameKind kind;
    std::string payload;
    bool operator==(const ReadFrame&) const = default;
};

// Feeds the stream in pieces of `cut` bytes and joins the pieces into whole frames.
std::vector<ReadFrame> readAll(const std::string& stream, std::size_t cut,
                               std::span<const FrameRule> rules, FrameReader::Status* status) {
    FrameReader reader(rules);
    std::vector<ReadFrame> frames;
    std::string payload;
    std::vector<FramePiece> pieces;
    // The last piece is shorter: a 20-byte stream cut by 7 is fed as 7, 7 and 6 bytes.
    for (std::size_t at = 0; at < stream.size(); at += cut) {
        std::span rest = bytesOf(stream).subspan(at, std::min(cut, stream.size() - at));
        // feed returns how many bytes it used; the rest is fed again until the piece is used up or
        // the reader stops being good, after which nothing more is fed.
        while (!rest.empty() && reader.status() == FrameReader::Status::good) {
            pieces.clear();
            rest = rest.subspan(reader.feed(rest, pieces));
            for (const auto& piece : pieces) {
                EXPECT_LE(piece.bytes.size(), piece.payloadLength);
                payload.append(reinterpret_cast<const char*>(piece.bytes.data()),
                               piece.bytes.size());
                // A payload can span many pieces and feeds; at its end piece the joined size must
                // equal the announced length, and std::exchange empties the buffer for the next
                // frame.
                if (piece.ends) {
                    EXPECT_EQ(payload.size(), piece.payloadLength);
                    frames.push_back({piece.kind, std::exchange(payload, {})});
                }
            }
        }
    }
    *status = reader.status();
    return frames;
}

TEST(StreamFrames, HeaderIsKindThenBigEndianLength) {
    // One kind byte, then a 4-byte length with its high byte first: 0x01020304 is written as 01 02
    // 03 04.
    EXPECT_EQ(frameHeader(FrameKind::picture, 0x01020304), std::string("P\x01\x02\x03\x04", 5));
    EXPECT_EQ(frame(FrameKind::titleListRequest), std::string("l\0\0\0\0", 5));
    EXPECT_EQ(frame(FrameKind::pictureRequest, "ab"), std::string("d\0\0\0\x02"
                                                                  "ab",
                                                                  7));
    EXPECT_EQ(receivedCount(bytesOf(receivedPayload(0x0102030405060708ULL))),
              0x0102030405060708ULL);
    // Only an 8-byte payload gives a count; 7 bytes give none.
    EXPECT_FALSE(receivedCount(bytesOf("1234567")).has_value()) << "exactly 8 bytes";
}

TEST(StreamFrames, AnnouncementHoldsNoTagAndNoTaggedReplyStartsLikeTheAcceptance) {
    for (const auto tag :
         {titleListTag, pictureRequestTag, nextPartTag, endOfPictureTag, uploadTitleTag,
          titleAcceptedTag, uploadStartTag, nextChunkTag, endOfUploadTag}) {
        // Checks every tag against both streamed-mode greetings, and below that the announcement
        // is printable ASCII.
        EXPECT_EQ(streamAnnouncement.find(tag), std::string_view::npos) << tag;
        EXPECT_EQ(streamAcceptance.find(tag), std::string_view::npos) << tag;
        // A tagged reply and the acceptance part within the first two bytes.
        EXPECT_NE(tag.substr(0, 2), streamAcceptance.substr(0, 2)) << tag;
    }
    for (const char byte : streamAnnouncement) {
        EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "ASCII text";
    }
}

// Whole, cut into pieces of every size from 1 byte up: the same frames.
TEST(StreamFrames, ReadsTheSameFramesHoweverCut) {
    // 70000 bytes needs the third byte of the length field, and the 0xFF bytes would show a
    // payload that is taken as a header.
    const std::string picture(70000, '\xFF');
    const std::string stream = frame(FrameKind::titleList, "a,b") + frame(FrameKind::picture) +
                               frame(FrameKind::picture, picture) +
                               frame(FrameKind::uploadReceived, receivedPayload(2000)) +
                               frame(FrameKind::uploadStored, "t(2)");
    const std::vector<ReadFrame> expected{{FrameKind::titleList, "a,b"},
                                          {FrameKind::picture, ""},
                                          {FrameKind::picture, picture},
                                          {FrameKind::uploadReceived, receivedPayload(2000)},
                                          {FrameKind::uploadStored, "t(2)"}};
    // Cuts of 1 and 2 split the 5-byte header, 5 matches it, and the whole stream is also fed in
    // one piece.
    for (const std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{7},
                                  std::size_t{1448}, stream.size()}) {
        FrameReader::Status status{};
        EXPECT_EQ(readAll(stream, cut, serverFrameRules, &status), expected) << "cut " << cut;
        EXPECT_EQ(status, FrameReader::Status::good);
    }
}

TEST(StreamFrames, RefusesFramesThatBreakTheRules) {
    const struct {
        const char* name;
        std::string stream;
        // The number of frames completed before the reader turns bad: the unknown kind follows one
        // good frame.
        std::size_t goodFramesBefore;
    } rows[] = {
        {"unknown kind", frame(FrameKind::titleList, "x") + frame(static_cast<FrameKind>('?')), 1},
        {"the other side's kind", frame(FrameKind::titleListRequest), 0},
        {"a length above the kind's limit",
         frameHeader(FrameKind::uploadReceived, uploadReceivedBytes + 1), 0},
        {"a picture longer than any", frameHeader(FrameKind::picture, 0xFFFFFFFF), 0},
    };
    for (const auto& row : rows) {
        FrameReader::Status status{};
        // A cut of 3 splits each header, so the refusal comes only once a header is complete.
        EXPECT_EQ(readAll(row.stream, 3, serverFrameRules, &status).size(), row.goodFramesBefore)
            << row.name;
        EXPECT_EQ(status, FrameReader::Status::bad) << row.name;
    }
    // A chunk of more than CHUNK_SIZE bytes from a client.
    FrameReader::Status status{};
    // Under the client's rules, a chunk of CHUNK_SIZE + 1 = 2001 bytes is one byte too many.
    readAll(frame(FrameKind::uploadChunk, std::string(CHUNK_SIZE + 1, 'c')), 100, clientFrameRules,
            &status);
    EXPECT_EQ(status, FrameReader::Status::bad);
}

TEST(StreamFrames, TellsAFrameLeftUnfinished) {
    FrameReader reader(serverFrameRules);
    std::vector<FramePiece> pieces;
    // 8 bytes are the 5-byte header plus "abc"; "def" then completes the frame, and 2 bytes of a
    // new header leave the reader mid-frame again.
    const std::string cut = frame(FrameKind::picture, "abcdef").substr(0, 8);
    reader.feed(bytesOf(cut), pieces);
    EXPECT_TRUE(reader.midFrame());
    const std::string rest = "def";
    reader.feed(bytesOf(rest), pieces);
    EXPECT_FALSE(reader.midFrame());
    reader.feed(bytesOf(std::string("L\0", 2)), pieces);
    EXPECT_TRUE(reader.midFrame()) << "a header partly in";
}

} // namespace
} // namespace zanvik::protocol
