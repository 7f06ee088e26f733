// The gallery window's start, its title list and its connection: against a scripted server on
// loopback, driven with QTest under the offscreen platform.
#include "foundation/values/gbkcodec.h"
#include "gallery/gallerytexts.h"
#include "protocol/protocolconstants.h"
#include "tests/gallery/gallerytestfixture.h"
#include "tests/link/eventpump.h"
#include "tests/link/settingsfolder.h"
#include "tests/support/rowname.h"

#include <QListWidget>
#include <algorithm>
#include <fstream>
#include <thread>

namespace zanvik::testing {
namespace {

namespace names = gallery;

std::vector<std::string> sampleTitlesFromFile() {
    std::ifstream in(ZANVIK_SAMPLE_TITLES);
    std::vector<std::string> titles;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            titles.push_back(line);
        }
    }
    return titles;
}

TEST_F(GalleryTest, OpensConnectedWithTheServersSampleTitlesAndAStretchingPictureBox) {
    EXPECT_EQ(caption(), "正在拉取数据中....");
    EXPECT_TRUE(window->control(names::reconnectButtonName).disabled());
    EXPECT_FALSE(window->control(names::pullListButtonName).disabled());
    EXPECT_EQ(window->control(names::pictureBoxName).displayMode(), displayModeStretch);
    const std::vector<std::string> samples = sampleTitlesFromFile();
    ASSERT_EQ(samples.size(), 30u);
    EXPECT_EQ(listEntries(), samples);
    EXPECT_TRUE(list()->selectedItems().empty());
    EXPECT_TRUE(listEnabled());
    EXPECT_EQ(utf8FromGbk(window->control(names::reconnectButtonName).text()), "手动重连(&R)");
    EXPECT_EQ(utf8FromGbk(window->control(names::pullListButtonName).text()), "手动拉取列表(&U)");
    EXPECT_EQ(utf8FromGbk(window->control(names::noteLabelName).text()),
              "自动复制选定图片-粘贴即可发送");
}

TEST(GalleryDefinition, BackgroundIsTheCompiledIn640By640Illustration) {
    const QString path = QString::fromUtf8(
        galleryWindowDefinition().backgroundPicture.data(),
        static_cast<qsizetype>(galleryWindowDefinition().backgroundPicture.size()));
    const QImage background(path);
    EXPECT_EQ(background.size(), QSize(640, 640)) << path.toStdString();
    EXPECT_EQ(galleryWindowDefinition().backgroundMode, backgroundStretch);
    EXPECT_EQ(galleryWindowDefinition().outerSize, (Size{558, 410}));
}

// The program's own window reads the user's server setting when it connects: a server on
// another loopback address is reached through it, and a value that cannot be used is a dead
// server, at once.
TEST(GallerySetting, TheWindowConnectsWhereTheUsersSettingSays) {
    // In a network of its own (zanvik_test WORLD): the port is free.
    LoopbackListener server(16, protocol::SERVER_PORT, "127.0.0.2");
    ASSERT_NE(server.port(), 0) << "cannot listen on 127.0.0.2:" << protocol::SERVER_PORT;
    const struct {
        const char* value;
        bool connects;
    } rows[] = {{"127.0.0.2", true},
                {"not a host!", false},
                {"999.1.1.1", false},
                {"a..b", false},
                {"", false}}; // empty: the build's default, where none listens
    for (const auto& row : rows) {
        const SettingsFolder folder;
        folder.writeSettings(std::string("server = ") + row.value + "\n");
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(loadWindow(galleryWindowDefinition(), Modality::Modeless));
        Window* window = zanvik::openWindow(galleryWindowDefinition());
        ASSERT_NE(window, nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << row.value;
        LoopbackPeer peer = server.accept(row.connects ? 2s : 50ms);
        EXPECT_EQ(peer.valid(), row.connects) << row.value;
        if (row.connects) {
            const std::string announcement(protocol::streamAnnouncement);
            EXPECT_EQ(peer.receive(announcement.size() + 13, 2s), announcement + "[reqimgtitle]");
            EXPECT_EQ(utf8FromGbk(window->caption()), "正在拉取数据中....");
        } else {
            EXPECT_EQ(utf8FromGbk(window->caption()), "连接图片服务器失败") << row.value;
            EXPECT_FALSE(window->control(names::reconnectButtonName).disabled()) << row.value;
        }
        window->close();
        processPendingEvents();
    }
}

TEST_F(GalleryTest, WithoutAServerItSaysSoAndKeepsTheSamplesAndTheReconnectButton) {
    openWindow(LoopbackListener::unusedPort(), false);
    EXPECT_EQ(caption(), "连接图片服务器失败");
    EXPECT_FALSE(window->control(names::reconnectButtonName).disabled());
    EXPECT_EQ(list()->count(), 30);
    EXPECT_EQ(window->control(names::pictureBoxName).displayMode(), displayModeStretch);
    clickButton(names::reconnectButtonName);
    EXPECT_EQ(caption(), "连接图片服务器失败");
    EXPECT_FALSE(window->control(names::reconnectButtonName).disabled());
}

struct TitleListCase {
    const char* name;
    std::string titlesUtf8; // after the tag
    std::vector<std::string> entries;
};

class TitleListTest : public GalleryTest, public ::testing::WithParamInterface<TitleListCase> {};

TEST_P(TitleListTest, ReplacesTheEntriesWithOneCaptionPerEntry) {
    const TitleListCase& row = GetParam();
    const std::vector<std::string> seen = arrive("[reqimgtitle]" + gbk(row.titlesUtf8));
    EXPECT_EQ(listEntries(), row.entries);
    EXPECT_TRUE(listEnabled());
    // The window's title only reports changes: repeats of "列表处理完毕！" show as one.
    const std::string arrivalCaption =
        "加载图片碎片长度：" + std::to_string(13 + gbk(row.titlesUtf8).size()) + "，已加载：0";
    std::vector<std::string> expected{arrivalCaption};
    if (!row.entries.empty()) {
        expected.emplace_back("列表处理完毕！");
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(sent(), "") << "a title list is not answered";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TitleListTest,
    ::testing::Values(TitleListCase{"three", "甲,乙乙,丙", {"甲", "乙乙", "丙"}},
                      TitleListCase{"empty", "", {}},
                      TitleListCase{"twoCommas", "a,,b", {"a", "", "b"}},
                      TitleListCase{"trailingComma", "a,b,", {"a", "b"}},
                      TitleListCase{"leadingComma", ",a", {"", "a"}}),
    zanvik::testing::rowName);

TEST_F(GalleryTest, PullListButtonAsksAgain) {
    clickButton(names::pullListButtonName);
    EXPECT_EQ(sent(), "[reqimgtitle]");
    EXPECT_EQ(caption(), "正在拉取数据中....");
}

TEST_F(GalleryTest, DisconnectionEnablesReconnectWhichConnectsAndPullsAgain) {
    fillList("旧的"); // the server has answered: a close now is a disconnection
    server.close();
    ASSERT_TRUE(pumpUntil([this] { return caption() == "服务器连接已断开。"; }, 5s));
    EXPECT_FALSE(window->control(names::reconnectButtonName).disabled());

    captions.clear();
    clickButton(names::reconnectButtonName);
    server = listener.accept(2s);
    ASSERT_TRUE(server.valid());
    const std::string announcement(protocol::streamAnnouncement);
    EXPECT_EQ(server.receive(announcement.size() + 13, 2s), announcement + "[reqimgtitle]")
        << "this server ignored the announcement: it is made again on every connection";
    EXPECT_EQ(captions, (std::vector<std::string>{"连接图片服务器成功", "正在拉取数据中...."}));
    EXPECT_TRUE(window->control(names::reconnectButtonName).disabled());
    fillList("新的");
    EXPECT_EQ(listEntries(), std::vector<std::string>{"新的"});
}

} // namespace
} // namespace zanvik::testing

namespace zanvik::testing {
namespace {

// A request whose send fails on a connection still counted open (the server reset it and the
// window has not heard yet) counts as a lost connection: "按钮1" enabled, the caption as for a
// disconnection, the list usable; never a caption that asks for a reconnect while "按钮1" is
// disabled.
TEST_F(GalleryTest, AFailedSendCountsAsALostConnection) {
    fillList("甲,乙"); // the server has answered: the connection is a tagged one
    server.reset();
    std::this_thread::sleep_for(100ms); // the reset is in, the window has not handled it
    captions.clear();
    select(0);
    EXPECT_TRUE(pumpUntil([this] { return caption() == "服务器连接已断开。"; }, 5s)) << caption();
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "未连接图片服务器，请手动重连"), 0)
        << "never asks for a reconnect that the disabled button cannot give";
    EXPECT_FALSE(window->control(names::reconnectButtonName).disabled());
    EXPECT_TRUE(listEnabled());
}

} // namespace
} // namespace zanvik::testing
