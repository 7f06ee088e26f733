// The protocol state machine on its own: how it splits and joins what arrives into messages.
#include "server/jpegcheck.h"
#include "server/memorycatalog.h"
#include "server/session.h"
#include "tests/server/testpictures.h"
#include "tests/support/byteview.h"

#include <gtest/gtest.h>

namespace zanvik::server {
namespace {

using ::zanvik::testing::bytesOf;

std::string joined(const Session::Output& out) {
    std::string all;
    for (const auto& reply : out.replies) {
        all += "<" + reply.wire() + ">";
    }
    return all;
}

// Each row: the reads of one connection, and the replies (each in <>) to each read, or "closed".
TEST(Session, SplitsAndJoinsMessages) {
    const struct {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::string> replies;
    } rows[] = {
        {"a tag in two reads", {"[reqimg", "title]"}, {"", "<[reqimgtitle]>"}},
        {"two requests in one read",
         {"[reqimgtitle][reqimgtitle]"},
         {"<[reqimgtitle]><[reqimgtitle]>"}},
        {"a title takes the rest of its read",
         {"[title]a[x]", "[img]"},
         {"<[nexttitle]>", "<[nextimg]>"}},
        {"a title ends at the next client tag", {"[title]a[img]"}, {"<[nexttitle]><[nextimg]>"}},
        {"a picture request ends at the next tag",
         {"[reqimgdata]none[reqimgtitle]"},
         {"<[/nextimgdata]><[reqimgtitle]>"}},
        {"the upload start after the title",
         {"[title]t", "[img]"},
         {"<[nexttitle]>", "<[nextimg]>"}},
        {"upload start without a title", {"[img]"}, {"closed"}},
        {"unknown bytes", {"hello"}, {"closed"}},
        {"a repeated end of upload", {"[/img]", "[reqimgtitle]"}, {"", "<[reqimgtitle]>"}},
        {"next part with no download: no answer", {"[nextimgdata]"}, {""}},
        {"unknown title, then a stray request",
         {"[reqimgdata]none", "[nextimgdata]"},
         {"<[/nextimgdata]>", ""}},
        {"title too long for a request",
         {"[reqimgdata]" + std::string(200, 'a')},
         {"<[/nextimgdata]>"}},
        {"too many bytes at once", {std::string(5000, '[')}, {"closed"}},
    };
    for (const auto& row : rows) {
        MemoryCatalog catalog;
        Limits limits;
        limits.maxBufferedBytes = 4096;
        Session session(catalog, limits);
        for (std::size_t i = 0; i < row.reads.size(); ++i) {
            // Each read is followed by a quiet line: a title the session waits for ends.
            const auto out = session.consume(bytesOf(row.reads[i]));
            const auto afterWait =
                out.waitForTitle && !out.refusal ? session.titleWaitOver() : Session::Output{};
            EXPECT_EQ(out.refusal || afterWait.refusal ? "closed" : joined(out) + joined(afterWait),
                      row.replies[i])
                << row.name << ", read " << i;
        }
    }
}

TEST(Session, DownloadsInPartsThenEnds) {
    MemoryCatalog catalog;
    const std::string picture(150 * 1024, 'p');
    catalog.store("pic", bytesOf(picture));
    Limits limits;
    Session session(catalog, limits);
    std::string received;
    auto out = session.consume(bytesOf("[reqimgdata]pic"));
    for (int parts = 0; parts < 10 && joined(out) != "<[/nextimgdata]>"; ++parts) {
        ASSERT_EQ(out.replies.size(), 1u);
        received += out.replies[0].wire();
        out = session.consume(bytesOf("[nextimgdata]"));
    }
    EXPECT_TRUE(received == picture);
}

std::string text(const Session::Reply& reply) {
    return reply.wire();
}

constexpr Session::Delivery ethernet{1448, true};
constexpr Session::Delivery inFlight{1448, false};

// Over a path with an Ethernet MSS every reply fits one segment, and the download goes in lock
// step: a request that comes while a reply is unacknowledged, or a second one in the same read,
// can only come from a reply the path split, and is not answered.
TEST(SessionDelivery, PartsFitOneSegmentAndSurplusRequestsGetNothing) {
    MemoryCatalog catalog;
    const std::string picture = testing::jpegOfSize(5000);
    catalog.store("pic", bytesOf(picture));
    Limits limits;
    Session session(catalog, limits);
    std::string received;
    auto out = session.consume(bytesOf("[reqimgdata]pic"), ethernet);
    int rounds = 0;
    while (rounds++ < 20) {
        ASSERT_EQ(out.replies.size(), 1u);
        const std::string reply = text(out.replies[0]);
        if (reply == "[/nextimgdata]") {
            break;
        }
        EXPECT_LE(reply.size(), 1448u);
        received += reply;
        // A request from a piece of this reply: the reply is not all acknowledged yet.
        EXPECT_TRUE(session.consume(bytesOf("[nextimgdata]"), inFlight).replies.empty());
        // Two requests in one read: one answer.
        out = session.consume(bytesOf("[nextimgdata][nextimgdata]"), ethernet);
    }
    EXPECT_EQ(rounds, 5); // 4 parts of at most 1448 bytes, then the end tag
    EXPECT_TRUE(received == picture);
    EXPECT_TRUE(session.consume(bytesOf("[nextimgdata]"), ethernet).replies.empty())
        << "a request after the end tag gets no answer";
}

TEST(SessionDelivery, TitleListDuringADownloadComesAfterItsEndTag) {
    MemoryCatalog catalog;
    catalog.store("pic", bytesOf(testing::jpegOfSize(2000)));
    Limits limits;
    Session session(catalog, limits);
    auto out = session.consume(bytesOf("[reqimgdata]pic"), ethernet);
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_TRUE(session.consume(bytesOf("[reqimgtitle]"), inFlight).replies.empty());
    out = session.consume(bytesOf("[nextimgdata]"), ethernet);
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_NE(text(out.replies[0]), "[/nextimgdata]");
    out = session.consume(bytesOf("[nextimgdata]"), ethernet);
    ASSERT_EQ(out.replies.size(), 2u);
    EXPECT_EQ(text(out.replies[0]), "[/nextimgdata]");
    EXPECT_FALSE(out.replies[0].afterQuiet);
    EXPECT_EQ(text(out.replies[1]), "[reqimgtitle]pic");
    EXPECT_TRUE(out.replies[1].afterQuiet) << "the list must not join the end tag";
}

// The list holds as many whole titles, newest first, as one segment carries.
TEST(SessionDelivery, TitleListIsCutToOneSegmentAtATitlesEnd) {
    MemoryCatalog catalog;
    std::vector<std::string> titles;
    for (int i = 0; i < 200; ++i) {
        titles.push_back("title number " + std::to_string(i));
        catalog.store(titles.back(), bytesOf("x"));
    }
    const std::string full = *catalog.titleListMessage();
    Limits limits;
    for (const std::size_t segment : {std::size_t{536}, std::size_t{1448}, std::size_t{65483}}) {
        Session session(catalog, limits);
        const auto out = session.consume(bytesOf("[reqimgtitle]"), {segment, true});
        ASSERT_EQ(out.replies.size(), 1u);
        const std::string list = text(out.replies[0]);
        EXPECT_LE(list.size(), segment);
        EXPECT_EQ(full.compare(0, list.size(), list), 0) << "a prefix of the newest-first list";
        if (list.size() < full.size()) {
            EXPECT_EQ(full[list.size()], ',') << "cut at a title's end";
            EXPECT_GT(list.size() + 20, segment) << "as many titles as fit";
        }
    }
}

// A picture request or upload title whose title the network cut off after the tag, or inside
// a character, waits for the rest; with nothing more, what came is the message.
TEST(SessionDelivery, TitleCutOffByTheNetworkIsWaitedFor) {
    MemoryCatalog catalog;
    catalog.store("\xc4\xe3", bytesOf(testing::jpegOfSize(1200))); // 你
    catalog.store("pic", bytesOf(testing::jpegOfSize(1200)));
    Limits limits;
    {
        Session session(catalog, limits);
        auto out = session.consume(bytesOf("[reqimgdata]"));
        EXPECT_TRUE(out.replies.empty());
        EXPECT_TRUE(out.waitForTitle.has_value());
        out = session.consume(bytesOf("pic"));
        ASSERT_EQ(out.replies.size(), 1u);
        EXPECT_NE(text(out.replies[0]), "[/nextimgdata]");
    }
    {
        Session session(catalog, limits);
        EXPECT_TRUE(session.consume(bytesOf("[reqimgdata]\xc4")).waitForTitle.has_value());
        const auto out = session.consume(bytesOf("\xe3"));
        ASSERT_EQ(out.replies.size(), 1u);
        EXPECT_NE(text(out.replies[0]), "[/nextimgdata]") << "the whole character is the title";
    }
    {
        Session session(catalog, limits);
        EXPECT_TRUE(session.consume(bytesOf("[reqimgdata]")).waitForTitle.has_value());
        const auto out = session.titleWaitOver();
        EXPECT_EQ(joined(out), "<[/nextimgdata]>") << "the empty title, once the wait is over";
    }
    {
        Session session(catalog, limits);
        EXPECT_TRUE(session.consume(bytesOf("[title]")).waitForTitle.has_value());
        const auto out = session.consume(bytesOf("ne"));
        EXPECT_TRUE(out.replies.empty() && out.waitForTitle) << "an upload title waits for quiet";
        EXPECT_TRUE(session.consume(bytesOf("w")).waitForTitle.has_value());
        EXPECT_EQ(joined(session.titleWaitOver()), "<[nexttitle]>");
        EXPECT_EQ(joined(session.consume(bytesOf("[img]"))), "<[nextimg]>");
        EXPECT_EQ(joined(session.consume(bytesOf(testing::jpegOfSize(1200)))), "<[nextimg]>");
        auto end = session.consume(bytesOf("[/img]"));
        ASSERT_TRUE(end.pictureToCheck);
        end = session.checkFinished(std::nullopt);
        EXPECT_NE(catalog.picture("new").bytes, nullptr) << "stored under the whole title";
    }
    {
        // Only the front of a stored title came: an unknown title is waited for, not retired.
        Session session(catalog, limits);
        EXPECT_TRUE(session.consume(bytesOf("[reqimgdata]pi")).waitForTitle.has_value());
        const auto out = session.consume(bytesOf("c"));
        ASSERT_EQ(out.replies.size(), 1u);
        EXPECT_NE(text(out.replies[0]), "[/nextimgdata]");
        EXPECT_FALSE(catalog.titleTaken("pi")) << "the front was never taken as a title";
    }
}

// Uploads the picture under the title through a session, chunk by chunk as the client does.
Session::Output upload(Session& session, const std::string& title, const std::string& picture) {
    auto out = session.consume(bytesOf("[title]" + title));
    if (out.waitForTitle) {
        out = session.titleWaitOver();
    }
    if (out.refusal) {
        return out;
    }
    out = session.consume(bytesOf("[img]"));
    for (std::size_t at = 0; at < picture.size() && !out.refusal; at += 2000) {
        out = session.consume(bytesOf(picture.substr(at, 2000)));
    }
    if (out.refusal) {
        return out;
    }
    out = session.consume(bytesOf("[/img]"));
    if (out.pictureToCheck) {
        const Limits limits;
        out = session.checkFinished(jpegFault(*out.pictureToCheck, limits.maxPicturePixels));
    }
    return out;
}

TEST(SessionUpload, TakenTitlesGetASuffixAndBadCharactersTheirFullWidthForms) {
    MemoryCatalog catalog;
    Limits limits;
    const std::string picture = testing::jpegOfSize(3000);
    const struct {
        std::string offered;
        std::string stored;
    } rows[] = {
        {"cat", "cat"},
        {"cat", "cat(2)"},
        {"cat", "cat(3)"},
        {"why?", "why\xa3\xbf"},
        {"a/b", "a\xa3\xaf"
                "b"},
        {std::string(120, 'a'), std::string(120, 'a')},
        {std::string(120, 'a'), std::string(117, 'a') + "(2)"},
    };
    for (const auto& row : rows) {
        Session session(catalog, limits);
        const auto out = upload(session, row.offered, picture);
        EXPECT_FALSE(out.refusal.has_value()) << row.offered << ": " << out.refusal.value_or("");
        const auto stored = catalog.picture(row.stored).bytes;
        ASSERT_NE(stored, nullptr) << row.stored;
        EXPECT_TRUE(std::string(stored->begin(), stored->end()) == picture);
    }
    Session session(catalog, limits);
    catalog.retire("retired");
    EXPECT_FALSE(upload(session, "retired", picture).refusal.has_value());
    EXPECT_NE(catalog.picture("retired(2)").bytes, nullptr);
}

// A picture whose bytes hold a server tag's text anywhere, before or after a zero byte, could
// only be delivered cut around the tag, and a path that joins two parts glues it together.
TEST(SessionUpload, PictureHoldingServerTagTextIsRefused) {
    for (const std::string tag : {"[/nextimgdata]", "[reqimgtitle]"}) {
        MemoryCatalog catalog;
        Limits limits;
        std::string picture = testing::jpegOfSize(3000);
        picture.insert(picture.size() - 500, tag); // inside the filler, after many zero bytes
        Session session(catalog, limits);
        const auto out = upload(session, "tagged", picture);
        EXPECT_TRUE(out.refusal.has_value()) << tag;
        EXPECT_EQ(catalog.picture("tagged").bytes, nullptr);
    }
}

} // namespace
} // namespace zanvik::server
