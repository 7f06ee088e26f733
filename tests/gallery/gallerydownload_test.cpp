// Downloads in the gallery window against a scripted server on loopback: parts, end tags,
// broken and oversized downloads, lost connections.
#include "app/processstate.h"
#include "foundation/values/gbkcodec.h"
#include "gallery/gallerylimits.h"
#include "gallery/gallerytexts.h"
#include "tests/gallery/gallerytestfixture.h"
#include "tests/link/eventpump.h"
#include "tests/support/rowname.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zanvik::testing {
namespace {

namespace names = gallery;

// This is the title of row 0 in the fixture's list: select(0) sends exactly its GBK bytes.
const std::string firstTitle = "110吗这里有人装逼场面控制不住了";

std::string copiedCaption(std::string_view title) {
    return "已将【" + std::string(title) + "】复制到剪切板";
}

// The arrival caption gives that arrival's length and the bytes held before it. The end tag
// "[/nextimgdata]" is 14 bytes, so its arrival reads 14 with 2500 already held.
TEST_F(GalleryTest, PartsOf1000And1000And500AreCountedCachedShownAndCopied) {
    const std::string picture = commentPaddedJpeg(2500);
    select(0);
    EXPECT_EQ(sent(), "[reqimgdata]" + gbk(firstTitle));
    EXPECT_FALSE(listEnabled());
    EXPECT_EQ(caption(), "正在请求图片数据，请勿关闭本窗口！");
    // During a download the reconnect button is locked, while pulling the list stays possible.
    EXPECT_TRUE(window->control(names::reconnectButtonName).disabled());
    EXPECT_FALSE(window->control(names::pullListButtonName).disabled());

    const std::vector<std::pair<std::size_t, std::size_t>> parts{
        {0, 1000}, {1000, 1000}, {2000, 500}};
    // For the middle part, start is 1000 and length is 1000, which gives "长度：1000，已加载：1000".
    for (const auto& [start, length] : parts) {
        const std::vector<std::string> seen = arrive(picture.substr(start, length));
        EXPECT_EQ(seen, std::vector<std::string>{"加载图片碎片长度：" + std::to_string(length) +
                                                 "，已加载：" + std::to_string(start)});
        EXPECT_EQ(sent(), "[nextimgdata]") << "exactly one request per part";
    }
    const std::vector<std::string> seen = arrive("[/nextimgdata]");
    EXPECT_EQ(seen, (std::vector<std::string>{"加载图片碎片长度：14，已加载：2500",
                                              copiedCaption(firstTitle), "图片已经下载完毕！"}));
    EXPECT_EQ(fileContents(cache.fileOf(firstTitle)), picture);
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));
    EXPECT_TRUE(listEnabled());
    EXPECT_TRUE(processState().downloadFinished);
    // Once the end tag is in, nothing more is requested, so the send buffer stays empty.
    EXPECT_EQ(sent(), "");
}

// A network may join what the server sent apart. Where the joined arrival reads
// unambiguously, nothing of it is lost: the rest of a split part before the end tag belongs to
// the picture, and a title list after the end tag fills the list.
struct JoinedCase {
    const char* name;
    std::size_t splitAt;     // the picture's bytes from here on come joined with the end tag
    std::string afterEndTag; // joined after the end tag (UTF-8 of a title list, or nothing)
    std::vector<std::string> entries; // the list afterwards; empty: the 30 samples stay
};

class JoinedArrivalTest : public GalleryTest, public ::testing::WithParamInterface<JoinedCase> {};

TEST_P(JoinedArrivalTest, KeepsEveryByteAndFinishesOnce) {
    const JoinedCase& row = GetParam();
    const std::string picture = commentPaddedJpeg(1500);
    // splitAt may equal the picture's size. Then the joined arrival holds only the end tag and
    // whatever comes after it.
    ASSERT_LE(row.splitAt, picture.size());
    select(1);
    // Clears the picture request from the sent bytes so the later checks see only what follows.
    sent();
    const std::string first = picture.substr(0, row.splitAt);
    // With splitAt 0 the whole picture comes joined, so there is no earlier arrival and no
    // [nextimgdata] to check.
    if (!first.empty()) {
        arrive(first);
        ASSERT_EQ(sent(), "[nextimgdata]");
    }
    // For splitAt 700 this is 800 picture bytes plus the 14-byte tag, which gives the caption
    // "长度：814，已加载：700". A title list adds its GBK bytes to that length.
    const std::string joined = picture.substr(row.splitAt) + "[/nextimgdata]" +
                               (row.afterEndTag.empty() ? "" : gbk(row.afterEndTag));
    const std::vector<std::string> seen = arrive(joined);

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "加载图片碎片长度：" + std::to_string(joined.size()) + "，已加载：" +
                                std::to_string(first.size()))
        << "one arrival caption for the whole arrival";
    const std::string title = "duang的一下就冷场了就像加了特效一样";
    // Row 1's title, as chosen by select(1). The cached file must be the picture alone, with no
    // tag or list bytes.
    EXPECT_EQ(fileContents(cache.fileOf(title)), picture);
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));
    EXPECT_TRUE(listEnabled());
    EXPECT_TRUE(processState().downloadFinished);
    EXPECT_EQ(sent(), "") << "the server has sent everything: nothing more is asked for";
    if (row.entries.empty()) {
        EXPECT_EQ(seen.back(), "图片已经下载完毕！");
        EXPECT_EQ(list()->count(), 30);
    } else {
        EXPECT_EQ(seen.back(), "列表处理完毕！");
        EXPECT_EQ(listEntries(), row.entries);
    }
}

// The test picture's bytes hold zero bytes early on (its JPEG headers) and none in its last two
// (the end marker FF D9).
INSTANTIATE_TEST_SUITE_P(
    Joins, JoinedArrivalTest,
    ::testing::Values(JoinedCase{"lastTwoBytesThenEndTag", 1498, "", {}},
                      JoinedCase{"restWithZeroBytesThenEndTag", 700, "", {}},
                      JoinedCase{"wholePictureThenEndTag", 0, "", {}},
                      JoinedCase{"endTagThenTitleList", 1500, "[reqimgtitle]甲,乙", {"甲", "乙"}},
                      JoinedCase{"restEndTagAndTitleList", 700, "[reqimgtitle]新的", {"新的"}}),
    zanvik::testing::rowName);

// The list comes first in the same arrival as the end tag. The arrival counts as the end tag: the
// list's bytes are neither appended to the picture nor listed.
TEST_F(GalleryTest, AListJoinedBeforeTheEndTagIsLeftAsTheEndTag) {
    const std::string picture = commentPaddedJpeg(1500);
    select(1);
    sent();
    arrive(picture);
    sent();
    arrive("[reqimgtitle]" + gbk("甲,乙") + "[/nextimgdata]");
    EXPECT_EQ(fileContents(cache.fileOf("duang的一下就冷场了就像加了特效一样")), picture)
        << "no list bytes glued to the picture";
    EXPECT_EQ(list()->count(), 30) << "the list cannot be told from the end tag's arrival";
    EXPECT_EQ(caption(), "图片已经下载完毕！");
}

// The cache file is removed and a marker is put on the clipboard. This shows that a repeated tag
// neither stores nor copies anything again.
TEST_F(GalleryTest, ASecondEndTagOnlyWritesItsArrivalCaption) {
    download(0, {commentPaddedJpeg(2500)});
    std::filesystem::remove(cache.fileOf(firstTitle));
    QGuiApplication::clipboard()->setText(QString::fromStdString(clipboardMarker));
    EXPECT_EQ(arrive("[/nextimgdata]"),
              std::vector<std::string>{"加载图片碎片长度：14，已加载：2500"});
    EXPECT_FALSE(std::filesystem::exists(cache.fileOf(firstTitle)));
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_EQ(sent(), "");
}

// The buffer is preset to 3 bytes. The 16-byte arrival starts with a zero byte, so the tag inside
// it is taken as data: 3 + 16 = 19 bytes are held, and one request follows.
TEST_F(GalleryTest, StrayBytesAreAppendedAndAnsweredOnce) {
    processState().downloadBuffer = ByteBuffer::fromString("abc");
    EXPECT_EQ(arrive(std::string("\0[/nextimgdata]q", 16)),
              std::vector<std::string>{"加载图片碎片长度：16，已加载：3"})
        << "a tag after a zero byte is picture data";
    EXPECT_EQ(sent(), "[nextimgdata]");
    EXPECT_EQ(processState().downloadBuffer.length(), 19);
}

// Row 2's title is the one requested. A list that arrives between the data and the end tag does
// not change the name the picture is stored under. The copied caption comes second, after the
// arrival caption.
TEST_F(GalleryTest, PictureIsStoredUnderTheRequestedTitleWhenAListArrivesMeanwhile) {
    const std::string picture = commentPaddedJpeg(1200);
    select(2);
    sent();
    arrive(picture);
    sent();
    fillList("另一个,再一个");
    EXPECT_FALSE(listEnabled()) << "a title list does not end the busy state";
    const std::vector<std::string> seen = arrive("[/nextimgdata]");
    EXPECT_EQ(fileContents(cache.fileOf("duang的一下，很亮，很柔")), picture);
    EXPECT_EQ(cache.names(), std::vector<std::string>{"duang的一下，很亮，很柔.jpg"});
    EXPECT_EQ(seen.at(1), copiedCaption("duang的一下，很亮，很柔"));
    EXPECT_TRUE(listEnabled());
}

struct BrokenCase {
    const char* name;
    std::vector<std::string> (*parts)(); // made in the test, once Qt is up
};

class BrokenDownloadTest : public GalleryTest, public ::testing::WithParamInterface<BrokenCase> {};

// After a failed download the buffer is emptied and the busy state ends, so the next selection
// sends a new request at once.
TEST_P(BrokenDownloadTest, IsNeitherCachedNorCopiedAndLeavesTheListUsable) {
    download(0, GetParam().parts());
    EXPECT_EQ(caption(), "图片不存在或已损坏");
    EXPECT_TRUE(cache.names().empty());
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_TRUE(listEnabled());
    EXPECT_TRUE(processState().downloadBuffer.empty());
    select(1);
    EXPECT_EQ(sent(), "[reqimgdata]" + gbk("duang的一下就冷场了就像加了特效一样"))
        << "the list takes the next choice";
}

// The three rows are no parts at all, plain text, and the first 600 bytes of a 2000-byte JPEG.
INSTANTIATE_TEST_SUITE_P(
    Downloads, BrokenDownloadTest,
    ::testing::Values(BrokenCase{"endTagAlone", [] { return std::vector<std::string>{}; }},
                      BrokenCase{"notAPicture", [] { return std::vector<std::string>{"hello"}; }},
                      BrokenCase{"truncatedJpeg",
                                 [] {
                                     return std::vector<std::string>{
                                         commentPaddedJpeg(2000).substr(0, 600)};
                                 }}),
    zanvik::testing::rowName);

// Half a picture arrives, then the server closes. pumpUntil gives the disconnection caption up to
// 5 s to appear. After that a new selection only reports that there is no connection.
TEST_F(GalleryTest, DisconnectionDuringADownloadLeavesTheBusyStateAndCachesNothing) {
    select(0);
    sent();
    arrive(commentPaddedJpeg(1000).substr(0, 500));
    sent();
    server.close();
    ASSERT_TRUE(pumpUntil([this] { return caption() == "服务器连接已断开。"; }, 5s));
    EXPECT_TRUE(listEnabled());
    EXPECT_FALSE(window->control(names::reconnectButtonName).disabled());
    EXPECT_TRUE(cache.names().empty());

    select(1);
    EXPECT_EQ(caption(), "未连接图片服务器，请手动重连");
    EXPECT_TRUE(listEnabled()) << "a request that cannot leave does not lock the list";
}

// The window is opened on a port nobody listens on, so there is never a connection.
TEST_F(GalleryTest, SelectingWithoutAConnectionKeepsTheListUsable) {
    openWindow(LoopbackListener::unusedPort(), false);
    select(0);
    EXPECT_EQ(caption(), "未连接图片服务器，请手动重连");
    EXPECT_TRUE(listEnabled());
}

struct LimitCase {
    const char* name;
    std::int32_t arrivalBytes; // arriving on top of a buffer 100 bytes below the limit
    bool accepted;
};

class DownloadLimitTest : public GalleryTest, public ::testing::WithParamInterface<LimitCase> {};

// The first arrival of "x" puts a download under way. The buffer is then replaced by held bytes,
// 100 below the limit. An arrival of 100 bytes reaches the limit exactly and is accepted; 101
// bytes goes one over, and the download fails.
TEST_P(DownloadLimitTest, APictureLargerThanTheLimitFailsAndAsksForNoMore) {
    const LimitCase& row = GetParam();
    select(0);
    sent();
    arrive("x");
    sent();
    const std::int32_t held = gallery::maxDownloadBytes - 100;
    processState().downloadBuffer = ByteBuffer(std::vector<std::uint8_t>(held, 0x41));
    arrive(std::string(static_cast<std::size_t>(row.arrivalBytes), 'y'));
    if (row.accepted) {
        EXPECT_EQ(sent(), "[nextimgdata]");
        // held + 100 equals the limit, which shows the earlier "x" was replaced, not kept.
        EXPECT_EQ(processState().downloadBuffer.length(), gallery::maxDownloadBytes);
        EXPECT_FALSE(listEnabled());
        return;
    }
    EXPECT_EQ(sent(), "") << "a failed download asks for nothing more";
    EXPECT_EQ(caption(), "图片数据过大，已停止下载");
    EXPECT_TRUE(processState().downloadBuffer.empty());
    EXPECT_TRUE(listEnabled());
    // After the failure the end tag yields only its arrival caption: it finishes nothing and
    // caches nothing.
    EXPECT_EQ(arrive("[/nextimgdata]").size(), 1u) << "the late end tag finishes nothing";
    EXPECT_TRUE(cache.names().empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, DownloadLimitTest,
                         ::testing::Values(LimitCase{"exactlyTheLimit", 100, true},
                                           LimitCase{"oneByteMore", 101, false}),
                         zanvik::testing::rowName);

// The buffer is filled without any request, so there is no requested title. The picture is shown
// and copied, but no cache file is written.
TEST_F(GalleryTest, AnEndTagNoRequestAskedForShowsAndCopiesButStoresNothing) {
    processState().downloadBuffer = ByteBuffer::fromString(commentPaddedJpeg(900));
    arrive("[/nextimgdata]");
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));
    EXPECT_TRUE(cache.names().empty());
    EXPECT_EQ(caption(), "图片已经下载完毕！");
}

} // namespace
} // namespace zanvik::testing
