// The gallery's local cache: which titles may name a file, literal look-ups, hits that never
// touch the network, and titles from the network that must not reach the file system.
#include "app/processstate.h"
#include "foundation/services/folders.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "gallery/gallerylimits.h"
#include "gallery/gallerytexts.h"
#include "gallery/picturecache.h"
#include "tests/gallery/gallerytestfixture.h"
#include "tests/link/eventpump.h"
#include "tests/support/rowname.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <ostream>

namespace zanvik::testing {
namespace {

namespace names = gallery;
namespace fs = std::filesystem;

const std::string firstTitle = "110吗这里有人装逼场面控制不住了";

struct TitleCase {
    const char* name;
    std::string gbkBytes;
    bool safe;
    bool inList = true; // usable as a list entry followed by ",other"
};

// A title of that many GBK bytes: Chinese characters (2 bytes each), then an "a" when odd.
std::string chineseOfGbkBytes(std::size_t bytes) {
    std::string utf8;
    for (std::size_t i = 0; i + 2 <= bytes; i += 2) {
        utf8 += "图";
    }
    return gbk(utf8) + (bytes % 2 == 1 ? "a" : "");
}

const std::vector<TitleCase> titleCases{
    {"chinese", gbk("我竟无言以对"), true},
    {"wildcards", "*?", false}, // the server never stores them: full-width forms instead
    {"innerDots", "a..b", false},
    {"innerDot", "a.b", true},
    {"secondByte5C", "\x95\x5C", true},        // a GBK character ending in 0x5C
    {"longest", chineseOfGbkBytes(120), true}, // the server's limit, 184 bytes as a file name
    {"empty", "", false},
    {"slash", "a/b", false},
    {"backslash", "a\\b", false},
    {"parentPath", "../evil", false},
    {"dot", ".", false},
    {"dotDot", "..", false},
    {"hidden", ".hidden", false},
    {"tab", "a\tb", false},
    {"delete", "a\x7F", false},
    {"loneLeadByte", "a\x81", false, false}, // would take the comma after it
    {"badTrailByte7F", "\x81\x7F", false},
    {"badTrailByte", "\x81\x20", false},
    {"validPairFE50", "\xFE\x50", false}, // valid GBK that the system codec cannot convert
    {"tooLong", chineseOfGbkBytes(121), false},
    {"euro", "\x80", false, false}, // the client pairs 0x80 with the byte after it
    // Names Windows opens as devices, with any extension and spaces before it.
    {"console", "CON", false},
    {"nulLowerCase", "nul", false},
    {"printerWithExtension", "Prn.x", false},
    {"auxThenSpaces", "AUX  .x", false},
    {"serialPort", "com1", false},
    {"parallelPort", "LPT9", false},
    {"portZeroIsAFile", "COM0", true},
    {"longerThanADevice", "CONSOLE", true},
    {"deviceInside", "a CON", true},
    {"deviceAfterDot", "x.NUL", true},
};

class SafeTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(SafeTitleTest, OnlyTitlesThatAreOneHarmlessFileNameGetACachePath) {
    const TitleCase& row = GetParam();
    EXPECT_EQ(gallery::isSafeCacheTitle(Text(row.gbkBytes)), row.safe);
    const std::optional<Text> path = gallery::cachePath(Text(row.gbkBytes));
    ASSERT_EQ(path.has_value(), row.safe);
    if (row.safe) {
        EXPECT_EQ(*path,
                  concatText(runDirectory(), Text("/images/"), Text(row.gbkBytes), Text(".jpg")));
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, SafeTitleTest, ::testing::ValuesIn(titleCases),
                         zanvik::testing::rowName);

TEST_F(GalleryTest, ACachedPictureIsShownAndCopiedWithoutTheNetwork) {
    const std::string picture = commentPaddedJpeg(1800);
    writeWholeFile(cache.fileOf(firstTitle), picture);
    select(0);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(caption(), "已将【" + firstTitle + "】复制到剪切板");
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));
    EXPECT_EQ(processState().downloadBuffer.asStringView(), picture);
    EXPECT_TRUE(listEnabled());
}

TEST_F(GalleryTest, ACachedPictureNeedsNoConnection) {
    writeWholeFile(cache.fileOf(firstTitle), commentPaddedJpeg(1800));
    fillList(firstTitle); // the server has answered: a close now is a disconnection
    server.close();
    ASSERT_TRUE(pumpUntil([this] { return caption() == "服务器连接已断开。"; }, 5s));
    select(0);
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));

    openWindow(LoopbackListener::unusedPort(), false);
    QGuiApplication::clipboard()->setText(QString::fromStdString(clipboardMarker));
    select(0);
    EXPECT_EQ(caption(), "已将【" + firstTitle + "】复制到剪切板");
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));
}

struct BrokenCacheCase {
    const char* name;
    std::string (*bytes)(); // made in the test, once Qt is up
};

class BrokenCacheFileTest : public GalleryTest,
                            public ::testing::WithParamInterface<BrokenCacheCase> {};

TEST_P(BrokenCacheFileTest, IsAMissAndTheDownloadReplacesIt) {
    writeWholeFile(cache.fileOf(firstTitle), GetParam().bytes());
    const std::string picture = commentPaddedJpeg(1300);
    download(0, {picture});
    EXPECT_EQ(fileContents(cache.fileOf(firstTitle)), picture);
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));
}

INSTANTIATE_TEST_SUITE_P(
    CacheFiles, BrokenCacheFileTest,
    ::testing::Values(BrokenCacheCase{"empty", [] { return std::string(); }},
                      BrokenCacheCase{"notAPicture", [] { return std::string("text"); }},
                      BrokenCacheCase{"cutShort",
                                      [] { return commentPaddedJpeg(1000).substr(0, 500); }}),
    zanvik::testing::rowName);

// Titles with "*" or "?" never come from our server (it stores their full-width forms); from
// another server they are shown and copied but never touch the cache, so no pattern matches.
TEST_F(GalleryTest, WildcardTitlesNeverMatchACacheFile) {
    writeWholeFile(cache.fileOf("anything"), commentPaddedJpeg(900));
    fillList("*,a?,x");
    const std::string picture = commentPaddedJpeg(1000);
    download(0, {picture});
    EXPECT_FALSE(fs::exists(cache.fileOf("*"))) << "not stored, not even under its literal name";
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30)) << "but shown and copied";
    select(1);
    EXPECT_EQ(sent(), "[reqimgdata]a?") << "\"a?\" matches neither \"anything\" nor \"*\"";
}

class UnsafeTitleTest : public GalleryTest, public ::testing::WithParamInterface<TitleCase> {};

// Each title comes first in a list from the server; a picture file waits where its cache path
// would lead, so that a look-up would be seen.
TEST_P(UnsafeTitleTest, IsShownAndCopiedButNeverLooksUpNorWritesAFile) {
    const TitleCase& row = GetParam();
    const fs::path runDirectory = CacheFolder::runDirectory();
    const fs::path bait = runDirectory / "evil.jpg";
    writeWholeFile(bait, commentPaddedJpeg(900));
    arrive("[reqimgtitle]" + row.gbkBytes + ",other");
    const auto before = fs::directory_iterator(runDirectory);
    std::vector<fs::path> runDirectoryBefore(begin(before), end(before));

    const std::string picture = commentPaddedJpeg(1100);
    select(0);
    EXPECT_EQ(sent(), "[reqimgdata]" + row.gbkBytes) << "the title goes out as it came";
    arrive(picture);
    sent();
    const std::vector<std::string> seen = arrive("[/nextimgdata]");
    fs::remove(bait);

    EXPECT_EQ(clipboardImage().size(), QSize(40, 30));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], "已将【" + utf8FromGbk(Text(row.gbkBytes)) + "】复制到剪切板");
    EXPECT_EQ(seen[2], "图片已经下载完毕！");
    EXPECT_TRUE(cache.names().empty());
    const auto after = fs::directory_iterator(runDirectory);
    std::vector<fs::path> runDirectoryAfter(begin(after), end(after));
    runDirectoryBefore.erase(
        std::remove(runDirectoryBefore.begin(), runDirectoryBefore.end(), bait),
        runDirectoryBefore.end());
    std::ranges::sort(runDirectoryBefore);
    std::ranges::sort(runDirectoryAfter);
    EXPECT_EQ(runDirectoryAfter, runDirectoryBefore) << "nothing new beside the program";
    EXPECT_TRUE(listEnabled());
}

std::vector<TitleCase> unsafeCases() {
    std::vector<TitleCase> unsafe;
    for (const TitleCase& row : titleCases) {
        if (!row.safe && row.inList) {
            unsafe.push_back(row);
        }
    }
    return unsafe;
}

INSTANTIATE_TEST_SUITE_P(Titles, UnsafeTitleTest, ::testing::ValuesIn(unsafeCases()),
                         zanvik::testing::rowName);

// A downloaded picture that cannot be kept in the cache (no folder "images" beside the
// program, as in a build tree that lacks it, or its file name taken by a folder) reaches the
// clipboard all the same, with a caption that says it was not kept. The program makes no folder.
struct UnkeptCase {
    const char* name;
    void (*prepare)(const CacheFolder& cache);
    bool folderThere;
};

void PrintTo(const UnkeptCase& row, std::ostream* out) {
    *out << row.name;
}

class UnkeptPictureTest : public GalleryTest, public ::testing::WithParamInterface<UnkeptCase> {};

TEST_P(UnkeptPictureTest, IsCopiedAllTheSame) {
    GetParam().prepare(cache);
    const std::string picture = commentPaddedJpeg(1500);
    select(0);
    EXPECT_EQ(sent(), "[reqimgdata]" + gbk(firstTitle));
    arrive(picture);
    sent();
    const std::vector<std::string> seen = arrive("[/nextimgdata]");
    EXPECT_EQ(seen, (std::vector<std::string>{"加载图片碎片长度：14，已加载：1500",
                                              "已将【" + firstTitle +
                                                  "】复制到剪切板，未能存入本地缓存"}))
        << "the caption that stays says the picture was not kept";
    EXPECT_EQ(clipboardImage().size(), QSize(40, 30)) << "the picture was not copied";
    EXPECT_TRUE(listEnabled());
    EXPECT_FALSE(fs::is_regular_file(cache.fileOf(firstTitle)));
    EXPECT_EQ(fs::exists(cache.path()), GetParam().folderThere);
}

INSTANTIATE_TEST_SUITE_P(
    CacheFolders, UnkeptPictureTest,
    ::testing::Values(UnkeptCase{"NoCacheFolder",
                                 [](const CacheFolder& cache) { fs::remove(cache.path()); }, false},
                      UnkeptCase{"FileNameTakenByAFolder",
                                 [](const CacheFolder& cache) {
                                     fs::create_directory(cache.fileOf(firstTitle));
                                 },
                                 true}),
    zanvik::testing::rowName);

} // namespace
} // namespace zanvik::testing
