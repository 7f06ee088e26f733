// Our own gallery window (offscreen, the program's link and handlers) against the real server
// through the re-segmenting proxy, in both modes: streamed (the window and the server agree on
// it by themselves) and tagged (the window takes the server for one that refused the streamed
// mode). Whatever a client made to the described rules is served correctly, ours must be too.
// The list is newest first (whole in the streamed mode), and each picture selected is cached
// byte for byte and put on the clipboard.
#include "app/processstate.h"
#include "gallery/galleryclient.h"
#include "server/picturestore.h"
#include "tests/gallery/gallerytestfixture.h"
#include "tests/link/eventpump.h"
#include "tests/realpath/segproxy/relay.h"
#include "tests/server/serverfixture.h"
#include "tests/server/testpictures.h"
#include "tests/support/rowname.h"

#include <QImage>
#include <QListWidget>
#include <filesystem>
#include <random>
#include <span>
#include <thread>

namespace zanvik::testing {
namespace {

struct PathCase {
    const char* name;
    realpath::DirectionSettings down;
    std::vector<std::size_t> sizes;
    realpath::DirectionSettings up = {};
    bool streamed = true;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name << (c.streamed ? " streamed" : " tagged");
}

std::string pathRowName(const ::testing::TestParamInfo<PathCase>& row) {
    return testNameFrom(std::string(row.param.name) +
                        (row.param.streamed ? " streamed" : " tagged"));
}

std::vector<PathCase> pathCases() {
    realpath::DirectionSettings loopbackSegments; // a control: loopback's own segments
    realpath::DirectionSettings homeLine;
    homeLine.maxPiece = 1448;
    homeLine.gap = std::chrono::microseconds(1200);
    homeLine.latency = std::chrono::milliseconds(20);
    realpath::DirectionSettings fastLine = homeLine;
    fastLine.latency = std::chrono::milliseconds(2);
    realpath::DirectionSettings smallSegments;
    smallSegments.maxPiece = 536;
    smallSegments.rateMbps = 20;
    smallSegments.latency = std::chrono::milliseconds(3);
    realpath::DirectionSettings farLine = homeLine; // a 100 ms round trip
    farLine.latency = std::chrono::milliseconds(50);
    realpath::DirectionSettings farLineUp;
    farLineUp.latency = std::chrono::milliseconds(50);
    realpath::DirectionSettings tinyClientPieces; // the client's bytes cut into 1 to 7 bytes
    tinyClientPieces.maxPiece = 7;
    tinyClientPieces.randomPieces = true;
    tinyClientPieces.gap = std::chrono::microseconds(50);
    std::vector<PathCase> rows{
        {"loopback segments", loopbackSegments, {1000, 105'000, 1 << 20}},
        {"home line", homeLine, {1000, 40'000, 105'000}},
        {"fast line", fastLine, {1 << 20}},
        {"536-byte segments", smallSegments, {40'000, 105'000}},
        {"100 ms round trip", farLine, {40'000}, farLineUp},
        {"client bytes in 1 to 7 byte pieces", fastLine, {1000, 105'000}, tinyClientPieces},
    };
    // The same paths in the tagged protocol.
    const std::size_t streamedRows = rows.size();
    for (std::size_t i = 0; i < streamedRows; ++i) {
        PathCase tagged = rows[i];
        tagged.streamed = false;
        rows.push_back(tagged);
    }
    return rows;
}

class GalleryRealPathTest : public GalleryTest, public ::testing::WithParamInterface<PathCase> {
protected:
    // Stores the pictures (oldest first), then puts the proxy in front of the server.
    void storePicturesAndStartProxy(std::size_t listTitles) {
        server::PictureStore admin(imageServer.folder().string());
        const std::string small = server::testing::jpegOfSize(900);
        for (std::size_t i = 0; i < listTitles; ++i) {
            const std::string title = "真实线路列表测试标题第" + std::to_string(1000 + i) + "号";
            ASSERT_EQ(admin.store(gbk(title), bytesOf(small)),
                      server::PictureCatalog::StoreResult::stored);
            newestFirst.insert(newestFirst.begin(), {title, small});
        }
        for (const std::size_t size : GetParam().sizes) {
            const std::string title = "线路图片" + std::to_string(size) + "字节";
            const std::string bytes = server::testing::jpegOfSize(size);
            ASSERT_EQ(admin.store(gbk(title), bytesOf(bytes)),
                      server::PictureCatalog::StoreResult::stored);
            newestFirst.insert(newestFirst.begin(), {title, bytes});
        }
        realpath::ProxySettings settings;
        settings.upstreamPort = imageServer.port();
        settings.toClient = GetParam().down;
        settings.toServer = GetParam().up;
        relay = std::make_unique<realpath::Relay>(settings);
        ASSERT_TRUE(relay->open()) << relay->error();
        relayThread = std::thread([this] { relay->run(); });
        if (!GetParam().streamed) {
            processState().streamRefusals.remember("127.0.0.1:" + std::to_string(relay->port()));
        }
    }

    void TearDown() override {
        GalleryTest::TearDown();
        if (relay) {
            relay->stop();
            relayThread.join();
        }
    }

    static std::span<const std::uint8_t> bytesOf(const std::string& bytes) {
        return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }

    server::testing::RunningServer imageServer{server::Limits{}, false};
    std::unique_ptr<realpath::Relay> relay;
    std::thread relayThread;
    std::vector<std::pair<std::string, std::string>> newestFirst; // UTF-8 title, bytes
};

TEST_P(GalleryRealPathTest, ListsWholeTitlesNewestFirstAndCachesEveryPictureByteForByte) {
    storePicturesAndStartProxy(124);
    openWindow(relay->port(), false);
    ASSERT_TRUE(pumpUntil([this] { return caption() == "列表处理完毕！"; }, 20s))
        << "caption: " << caption();
    EXPECT_EQ(gallery::galleryClient(*window).server().streamed(), GetParam().streamed);
    // The list may be cut to what one reply carries, but never mid-title or out of order, and
    // nothing of it may spill into a later arrival (that would count as picture bytes).
    const auto entries = listEntries();
    ASSERT_FALSE(entries.empty());
    if (GetParam().streamed) {
        EXPECT_EQ(entries.size(), newestFirst.size()) << "every title";
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_LT(i, newestFirst.size());
        EXPECT_EQ(entries[i], newestFirst[i].first) << "entry " << i;
    }
    pumpUntil([] { return false; }, 500ms);
    EXPECT_EQ(caption(), "列表处理完毕！") << "an arrival came after the list";
    for (std::size_t i = 0; i < GetParam().sizes.size() && i < entries.size(); ++i) {
        SCOPED_TRACE(newestFirst[i].first);
        select(static_cast<int>(i));
        ASSERT_TRUE(
            pumpUntil([this] { return caption() == "图片已经下载完毕！" && listEnabled(); }, 120s))
            << "caption: " << caption();
        const std::string cached = fileContents(cache.fileOf(newestFirst[i].first));
        EXPECT_TRUE(cached == newestFirst[i].second)
            << "the cache file holds " << cached.size() << " bytes that differ from the "
            << newestFirst[i].second.size() << " stored";
        const std::string& bytes = newestFirst[i].second;
        const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                                static_cast<int>(bytes.size()));
        EXPECT_EQ(clipboardImage().size(), picture.size());
    }
}

// The streamed mode soaked: many selections in a random order over jittery and narrow paths,
// every picture fetched anew (its cache file removed first) and compared byte for byte, with
// list pulls between them. Bounded: a fixed count of rounds per path.
class GalleryStreamedSoakTest : public GalleryRealPathTest {};

std::vector<PathCase> soakCases() {
    realpath::DirectionSettings jitter;
    jitter.maxPiece = 1448;
    jitter.rateMbps = 10;
    jitter.latency = std::chrono::milliseconds(5);
    jitter.jitter = std::chrono::microseconds(3000);
    realpath::DirectionSettings narrow;
    narrow.maxPiece = 536;
    narrow.rateMbps = 20;
    narrow.latency = std::chrono::milliseconds(1);
    realpath::DirectionSettings tinyUp;
    tinyUp.maxPiece = 7;
    tinyUp.randomPieces = true;
    const std::vector<std::size_t> sizes{900, 20'000, 61'000, 150'000, 400'000};
    return {{"jitter", jitter, sizes, tinyUp}, {"536-byte segments", narrow, sizes}};
}

TEST_P(GalleryStreamedSoakTest, RandomSelectionsAreEachCachedByteForByte) {
    storePicturesAndStartProxy(30);
    openWindow(relay->port(), false);
    ASSERT_TRUE(pumpUntil([this] { return caption() == "列表处理完毕！"; }, 20s)) << caption();
    ASSERT_TRUE(gallery::galleryClient(*window).server().streamed());
    std::mt19937 random(7);
    const std::size_t pictures = GetParam().sizes.size();
    std::size_t last = pictures; // a click on the entry already selected changes nothing
    for (int round = 0; round < 24; ++round) {
        std::size_t pick = random() % pictures;
        pick = pick == last ? (pick + 1) % pictures : pick;
        last = pick;
        SCOPED_TRACE(newestFirst[pick].first + ", round " + std::to_string(round));
        std::filesystem::remove(cache.fileOf(newestFirst[pick].first));
        if (round % 6 == 5) {
            clickButton("按钮2");
            ASSERT_TRUE(pumpUntil([this] { return caption() == "列表处理完毕！"; }, 20s));
            ASSERT_EQ(listEntries().size(), newestFirst.size());
        }
        select(static_cast<int>(pick));
        ASSERT_TRUE(
            pumpUntil([this] { return caption() == "图片已经下载完毕！" && listEnabled(); }, 60s))
            << caption();
        EXPECT_TRUE(fileContents(cache.fileOf(newestFirst[pick].first)) ==
                    newestFirst[pick].second);
    }
}

INSTANTIATE_TEST_SUITE_P(Soak, GalleryStreamedSoakTest, ::testing::ValuesIn(soakCases()),
                         pathRowName);

INSTANTIATE_TEST_SUITE_P(Paths, GalleryRealPathTest, ::testing::ValuesIn(pathCases()), pathRowName);

} // namespace
} // namespace zanvik::testing
