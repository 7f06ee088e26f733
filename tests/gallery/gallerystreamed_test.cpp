// The gallery against a scripted server that speaks the streamed mode, and against one that
// closes the connection on its announcement.
#include "app/processstate.h"
#include "gallery/galleryclient.h"
#include "gallery/gallerytexts.h"
#include "protocol/streamframes.h"
#include "tests/gallery/gallerytestfixture.h"
#include "tests/link/eventpump.h"

#include <gtest/gtest.h>

namespace zanvik::testing {
namespace {

namespace names = gallery;
using protocol::frame;
using protocol::FrameKind;

const std::string acceptance(protocol::streamAcceptance);

// A gallery whose server accepted the streamed mode and answered the list request with a list
// of two titles.
class StreamedGalleryTest : public GalleryTest {
protected:
    void SetUp() override {
        GalleryTest::SetUp();
        arrive(acceptance + frame(FrameKind::titleList, gbk("甲,乙")));
        ASSERT_EQ(listEntries(), (std::vector<std::string>{"甲", "乙"}));
        ASSERT_TRUE(galleryClient().server().streamed());
    }
    gallery::GalleryClient& galleryClient() { return gallery::galleryClient(*window); }
    // Selects the first entry and checks that exactly its picture request went out.
    void requestFirst() {
        select(0);
        ASSERT_EQ(sent(), frame(FrameKind::pictureRequest, gbk("甲")));
        ASSERT_FALSE(listEnabled()) << "busy";
    }
};

TEST_F(StreamedGalleryTest, APictureIsOneRequestAndShowsItsProgressPerArrival) {
    const std::string picture = commentPaddedJpeg(2500);
    const std::string whole = frame(FrameKind::picture, picture);
    requestFirst();
    // Three arrivals: the caption counts each arrival's bytes and what came before it.
    EXPECT_EQ(arrive(whole.substr(0, 1005)).front(), "加载图片碎片长度：1005，已加载：0");
    EXPECT_EQ(arrive(whole.substr(1005, 1000)).front(), "加载图片碎片长度：1000，已加载：1000");
    const auto last = arrive(whole.substr(2005));
    EXPECT_EQ(last.front(), "加载图片碎片长度：500，已加载：2000");
    EXPECT_EQ(last.back(), "图片已经下载完毕！");
    EXPECT_EQ(sent(), "") << "no request per part";
    EXPECT_EQ(fileContents(cache.fileOf("甲")), picture);
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));
    EXPECT_TRUE(listEnabled());
}

TEST_F(StreamedGalleryTest, AListHoldsEveryTitle) {
    std::string titles;
    for (int i = 0; i < 2000; ++i) {
        titles += (i == 0 ? "" : ",") + std::string("第") + std::to_string(i) + "张";
    }
    clickButton(names::pullListButtonName);
    EXPECT_EQ(sent(), frame(FrameKind::titleListRequest));
    arrive(frame(FrameKind::titleList, gbk(titles)));
    ASSERT_EQ(listEntries().size(), 2000u);
    EXPECT_EQ(listEntries().back(), "第1999张");
    EXPECT_EQ(caption(), "列表处理完毕！");
}

// Whatever goes wrong in the middle of a picture: a clear caption, nothing cached or copied,
// the list usable, "按钮1" enabled, and the connection no longer used.
TEST_F(StreamedGalleryTest, ABrokenOrUnfinishedPictureIsNeitherCachedNorCopied) {
    const std::string picture = commentPaddedJpeg(2500);
    const struct {
        const char* name;
        std::string bytes;   // what the server sends after the request
        bool thenCloses;     // and whether it then closes the connection
        std::string caption; // what the window says in the end
    } rows[] = {
        {"a frame of no known kind", std::string("X\0\0\0\0", 5), false,
         "图片服务器的回答无法识别，连接已断开"},
        {"an acknowledgement longer than it can be",
         protocol::frameHeader(FrameKind::uploadReceived, 9), false,
         "图片服务器的回答无法识别，连接已断开"},
        {"a length beyond any picture", protocol::frameHeader(FrameKind::picture, 0xFFFFFFF0),
         false, "图片服务器的回答无法识别，连接已断开"},
        {"cut short, then closed", frame(FrameKind::picture, picture).substr(0, 1200), true,
         "服务器连接已断开。"},
        {"cut short, then silent", frame(FrameKind::picture, picture).substr(0, 1200), false,
         "图片服务器没有应答，连接已断开"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        openWindow(listener.port(), true);
        arrive(acceptance + frame(FrameKind::titleList, gbk("甲,乙")));
        galleryClient().server().setAnswerTimeout(300ms);
        requestFirst();
        arrive(row.bytes);
        if (row.thenCloses) {
            server.close();
        }
        ASSERT_TRUE(pumpUntil([&] { return caption() == row.caption; }, 5s)) << caption();
        EXPECT_TRUE(cache.names().empty()) << "nothing cached";
        EXPECT_TRUE(clipboardUntouched()) << "nothing copied";
        EXPECT_TRUE(listEnabled());
        EXPECT_FALSE(window->control(names::reconnectButtonName).disabled());
        if (!row.thenCloses) {
            EXPECT_TRUE(server.seesClose(2s)) << "the client gave the connection up";
        }
    }
}

// A server made to the tagged protocol that closes the connection on a message it does not know:
// the window connects once more without the announcement, asks again, and never announces
// itself to that server again while the program runs.
TEST_F(GalleryTest, AServerThatClosesOnTheAnnouncementIsAskedAgainWithoutIt) {
    captions.clear();
    server.close();
    LoopbackPeer second;
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (!second.valid()) {
                second = listener.accept(5ms);
            }
            return second.valid();
        },
        5s))
        << "connected again at once";
    EXPECT_EQ(second.receive(13, 2s), "[reqimgtitle]") << "the same request, no announcement";
    EXPECT_TRUE(second.silentFor(100ms));
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "服务器连接已断开。"), 0)
        << "the window learns nothing of it";
    EXPECT_TRUE(window->control(names::reconnectButtonName).disabled());
    server = std::move(second);
    fillList("甲");
    EXPECT_EQ(listEntries(), std::vector<std::string>{"甲"});

    // The next opening does not announce itself to that server.
    openWindow(listener.port(), false);
    server = listener.accept(2s);
    ASSERT_TRUE(server.valid());
    EXPECT_EQ(server.receive(13, 2s), "[reqimgtitle]");
    EXPECT_TRUE(server.silentFor(100ms));

    // A server that closes the connection again, without the announcement, is a disconnection.
    server.close();
    EXPECT_TRUE(pumpUntil([this] { return caption() == "服务器连接已断开。"; }, 5s));
}

} // namespace
} // namespace zanvik::testing
