// The session's streamed mode: the announcement, frames in both directions, and that a client
// that never announced is never answered with a frame.
#include "protocol/protocolconstants.h"
#include "protocol/streamframes.h"
#include "server/jpegcheck.h"
#include "server/memorycatalog.h"
#include "server/session.h"
#include "tests/server/testpictures.h"

#include <gtest/gtest.h>

namespace zanvik::server {
namespace {

using protocol::frame;
using protocol::FrameKind;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const std::string announcement(protocol::streamAnnouncement);
const std::string acceptance(protocol::streamAcceptance);

// The picture as the chunk frames a client sends.
std::string chunksOf(const std::string& picture) {
    std::string chunks;
    for (std::size_t at = 0; at < picture.size(); at += 2000) {
        chunks += frame(FrameKind::uploadChunk, picture.substr(at, 2000));
    }
    return chunks;
}

// Where two replies first differ, so that a failure does not print whole pictures.
std::string firstDifference(const std::string& actual, const std::string& expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    return at == actual.size() && at == expected.size()
               ? "same"
               : "differ at byte " + std::to_string(at) + " of " + std::to_string(actual.size()) +
                     " (expected " + std::to_string(expected.size()) + ")";
}

std::string received(std::uint64_t count) {
    return frame(FrameKind::uploadReceived, protocol::receivedPayload(count));
}

// A connection's session with the checks of an upload run at once, as the connection runs them
// beside its event loop.
class StreamedSession : public ::testing::Test {
protected:
    StreamedSession() {
        limits.maxPictureBytes = 20000;
        limits.maxBufferedBytes = 4096;
        catalog.store("pic", bytesOf(picture));
    }

    // Every reply to the read, joined; "closed" when the session refuses the connection.
    std::string send(const std::string& bytes) {
        auto out = session.consume(bytesOf(bytes));
        std::string replies;
        for (;;) {
            if (out.refusal) {
                return "closed";
            }
            for (const auto& reply : out.replies) {
                replies += reply.wire();
            }
            if (out.waitForTitle) {
                out = session.titleWaitOver();
            } else if (out.pictureToCheck) {
                out = session.checkFinished(jpegFault(*out.pictureToCheck, 1 << 20));
            } else {
                return replies;
            }
        }
    }

    const std::string picture = testing::jpegOfSize(9000);
    MemoryCatalog catalog;
    Limits limits;
    Session session{catalog, limits};
};

TEST_F(StreamedSession, AnnouncementIsAnsweredAndFramesFollow) {
    EXPECT_EQ(send(announcement), acceptance);
    EXPECT_TRUE(session.streamed());
    EXPECT_EQ(send(frame(FrameKind::titleListRequest)), frame(FrameKind::titleList, "pic"));
    EXPECT_EQ(firstDifference(send(frame(FrameKind::pictureRequest, "pic")),
                              frame(FrameKind::picture, picture)),
              "same")
        << "the whole picture in one frame, no request per part";
    EXPECT_EQ(send(frame(FrameKind::pictureRequest, "none")), frame(FrameKind::picture))
        << "a title not held: an empty picture";
}

// However the network cuts the client's bytes, the same replies come; a chunk cut into pieces
// is acknowledged once a read, up to its whole length.
TEST_F(StreamedSession, BytesCutAnywhereGiveTheSameReplies) {
    const std::string all = announcement + frame(FrameKind::titleListRequest) +
                            frame(FrameKind::pictureRequest, "pic") +
                            frame(FrameKind::uploadTitle, "t") +
                            frame(FrameKind::uploadChunk, picture.substr(0, 2000));
    std::string replies;
    for (const char byte : all) {
        replies += send(std::string(1, byte));
    }
    const std::string before = acceptance + frame(FrameKind::titleList, "pic") +
                               frame(FrameKind::picture, picture) +
                               frame(FrameKind::uploadAccepted);
    ASSERT_EQ(firstDifference(replies.substr(0, before.size()), before), "same");
    protocol::FrameReader reader(protocol::serverFrameRules);
    std::vector<protocol::FramePiece> pieces;
    std::span rest = bytesOf(replies).subspan(before.size());
    std::uint64_t last = 0;
    while (!rest.empty()) {
        pieces.clear();
        rest = rest.subspan(reader.feed(rest, pieces));
        ASSERT_EQ(pieces.size(), 1u);
        ASSERT_EQ(pieces[0].kind, FrameKind::uploadReceived);
        const auto count = protocol::receivedCount(pieces[0].bytes);
        ASSERT_TRUE(count.has_value());
        EXPECT_GT(*count, last) << "each acknowledgement counts more";
        last = *count;
    }
    EXPECT_EQ(last, 2000u);
}

TEST_F(StreamedSession, TaggedMessagesSentBeforeTheAcceptanceAreAnsweredInFrames) {
    EXPECT_EQ(send(announcement + "[reqimgtitle]"),
              acceptance + frame(FrameKind::titleList, "pic"));
    EXPECT_EQ(firstDifference(send("[reqimgdata]pic"), frame(FrameKind::picture, picture)), "same");
    EXPECT_EQ(send("[title]mine"), frame(FrameKind::uploadAccepted));
    // The client has read the acceptance by now and sends the chunks as frames.
    EXPECT_EQ(send(chunksOf(picture)), received(picture.size()));
    EXPECT_EQ(send(frame(FrameKind::uploadEnd)), frame(FrameKind::uploadStored, "mine"));
    EXPECT_EQ(send("[reqimgtitle]"), "closed") << "after the first frame, frames only";
}

TEST_F(StreamedSession, UploadEndsWithTheStoresWord) {
    send(announcement);
    EXPECT_EQ(send(frame(FrameKind::uploadTitle, "pic")), frame(FrameKind::uploadAccepted));
    EXPECT_EQ(send(chunksOf(picture)), received(picture.size())) << "one acknowledgement a read";
    EXPECT_EQ(send(frame(FrameKind::uploadEnd)), frame(FrameKind::uploadStored, "pic(2)"))
        << "a taken title gets its suffix, and the client learns which";
    EXPECT_EQ(send(frame(FrameKind::titleListRequest)), frame(FrameKind::titleList, "pic(2),pic"));
}

// The kind of a reply frame, and for a refusal its reason: "F1" and the like.
std::string kindOf(const std::string& reply) {
    if (reply.size() < protocol::frameHeaderBytes) {
        return reply;
    }
    std::string kind(1, reply[0]);
    if (reply[0] == static_cast<char>(FrameKind::uploadRefused) && reply.size() > 5) {
        kind += std::to_string(static_cast<int>(reply[5]));
    }
    return kind;
}

// A refused upload is said in a frame and the connection goes on; the chunks still on their
// way are dropped.
TEST_F(StreamedSession, RefusedUploadsKeepTheConnection) {
    std::string tooLarge;
    for (int i = 0; i < 12; ++i) {
        tooLarge += frame(FrameKind::uploadChunk, std::string(2000, 'y'));
    }
    const struct {
        const char* name;
        std::string chunks;
        std::string afterChunks; // the kind of the first reply to the chunks
        std::string atEnd;       // the kind of the reply to the end
    } rows[] = {
        {"not a picture", frame(FrameKind::uploadChunk, std::string(100, 'x')), "R", "F1"},
        {"the text of a gallery tag",
         frame(FrameKind::uploadChunk, picture.substr(0, 100) + "[/nextimgdata]"), "R", "F1"},
        {"too large", tooLarge, "F2", ""},
    };
    for (const auto& row : rows) {
        MemoryCatalog emptyCatalog;
        Session fresh(emptyCatalog, limits);
        const auto reply = [&](const std::string& bytes) {
            auto out = fresh.consume(bytesOf(bytes));
            if (out.pictureToCheck) {
                out = fresh.checkFinished(jpegFault(*out.pictureToCheck, 1 << 20));
            }
            std::string first = out.refusal ? "closed" : "";
            for (const auto& r : out.replies) {
                if (r.wire().front() != static_cast<char>(FrameKind::uploadReceived) ||
                    first.empty()) {
                    first = r.wire();
                }
            }
            return first;
        };
        reply(announcement);
        reply(frame(FrameKind::uploadTitle, "t"));
        EXPECT_EQ(kindOf(reply(row.chunks)), row.afterChunks) << row.name;
        EXPECT_EQ(kindOf(reply(frame(FrameKind::uploadEnd))), row.atEnd) << row.name;
        EXPECT_EQ(reply(frame(FrameKind::titleListRequest)), frame(FrameKind::titleList, ""))
            << row.name << ": the connection goes on, nothing was stored";
    }
}

// A frame that breaks the rules closes the connection.
TEST_F(StreamedSession, BrokenFramesCloseTheConnection) {
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"unknown kind", frame(static_cast<FrameKind>('z'))},
        {"a server's kind", frame(FrameKind::picture, "x")},
        {"a chunk above its limit", frame(FrameKind::uploadChunk, std::string(2001, 'c'))},
        {"a length that lies", protocol::frameHeader(FrameKind::pictureRequest, 0xFFFFFFFF)},
        {"a chunk without a title", frame(FrameKind::uploadChunk, "abc")},
    };
    for (const auto& row : rows) {
        MemoryCatalog emptyCatalog;
        Session fresh(emptyCatalog, limits);
        ASSERT_FALSE(fresh.consume(bytesOf(announcement)).refusal);
        EXPECT_TRUE(fresh.consume(bytesOf(row.bytes)).refusal.has_value()) << row.name;
    }
}

// A streamed connection answers only in frames: the tagged upload, whose chunk exchange has none,
// is refused there, before and after its title was accepted.
TEST_F(StreamedSession, TaggedUploadsCloseTheConnection) {
    const struct {
        const char* name;
        std::string before;
    } rows[] = {
        {"without a title", ""},
        {"after a tagged title", "[title]mine"},
        {"after a streamed title", frame(FrameKind::uploadTitle, "mine")},
    };
    for (const auto& row : rows) {
        MemoryCatalog emptyCatalog;
        Session fresh(emptyCatalog, limits);
        ASSERT_FALSE(fresh.consume(bytesOf(announcement + row.before)).refusal) << row.name;
        const auto out = fresh.consume(bytesOf("[img]" + std::string(10, 'p')));
        EXPECT_TRUE(out.refusal.has_value()) << row.name;
        for (const auto& reply : out.replies) {
            EXPECT_NE(reply.wire(), "[nextimg]") << row.name << ": a tagged answer";
        }
    }
}

// The announcement counts only as the connection's first bytes; a client that does not send it
// never sees a frame.
TEST_F(StreamedSession, OnlyTheFirstBytesAnnounce) {
    const struct {
        const char* name;
        std::vector<std::string> reads;
        std::string replies;
        bool streamed;
    } rows[] = {
        {"announced in pieces", {"[zanvik st", "ream 1]"}, acceptance, true},
        {"after a tagged message",
         {"[reqimgtitle]", announcement},
         "[reqimgtitle]pic" + std::string("closed"),
         false},
        {"a tagged client", {"[reqimgtitle]"}, "[reqimgtitle]pic", false},
        {"something else that starts alike", {"[zanvik stream 2]"}, "closed", false},
    };
    for (const auto& row : rows) {
        Session fresh(catalog, limits);
        std::string replies;
        for (const auto& read : row.reads) {
            const auto out = fresh.consume(bytesOf(read));
            for (const auto& reply : out.replies) {
                replies += reply.wire();
            }
            if (out.refusal) {
                replies += "closed";
                break;
            }
        }
        EXPECT_EQ(replies, row.replies) << row.name;
        EXPECT_EQ(fresh.streamed(), row.streamed) << row.name;
    }
}

TEST_F(StreamedSession, TitleListHoldsEveryTitle) {
    MemoryCatalog many;
    std::vector<std::string> titles;
    for (int i = 0; i < 10000; ++i) {
        titles.push_back("title number " + std::to_string(i) + std::string(60, 'x'));
        many.store(titles.back(), bytesOf("p"));
    }
    std::string expected;
    for (auto title = titles.rbegin(); title != titles.rend(); ++title) {
        expected += (expected.empty() ? "" : ",") + *title;
    }
    Session fresh(many, limits);
    fresh.consume(bytesOf(announcement));
    const auto out = fresh.consume(bytesOf(frame(FrameKind::titleListRequest)));
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_TRUE(out.replies[0].wire() == frame(FrameKind::titleList, expected))
        << "10,000 titles, newest first";
}

} // namespace
} // namespace zanvik::server

namespace zanvik::server {
namespace {

// Behind a proxy the tagged replies are cut to a small segment (--max-reply-bytes); a streamed
// reply says where it ends and goes whole, in one frame, whatever the segment.
TEST(StreamedDelivery, FramesIgnoreTheSegmentCap) {
    MemoryCatalog catalog;
    const std::string picture = testing::jpegOfSize(9000);
    catalog.store("pic", bytesOf(picture));
    Limits limits;
    Session session(catalog, limits);
    const Session::Delivery proxied{1360, true};
    session.consume(bytesOf(announcement), proxied);
    const auto out = session.consume(bytesOf(frame(FrameKind::pictureRequest, "pic")), proxied);
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_TRUE(out.replies[0].wire() == frame(FrameKind::picture, picture));
}

} // namespace
} // namespace zanvik::server
