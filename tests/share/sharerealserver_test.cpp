// A whole upload from ShareWindow to the real image server, then the picture is listed and
// downloads byte for byte; and how a refusal by the server shows. Both in the streamed mode,
// which the window and the server agree on by themselves, and in the tagged protocol, which the
// window speaks with a server that once refused the announcement.
#include "app/processstate.h"
#include "foundation/windows/window.h"
#include "share/shareclient.h"
#include "share/sharetexts.h"
#include "tests/link/eventpump.h"
#include "tests/server/serverfixture.h"
#include "tests/server/testclient.h"
#include "tests/share/sharewindowfixture.h"
#include "tests/support/filecontents.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zanvik::testing {
namespace {

using namespace std::chrono_literals;
using server::testing::RunningServer;
using server::testing::TestClient;

class ShareRealServerTest : public ShareWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // The window connects to the real server instead of the scripted one; in the tagged rows
    // the program takes that server for one that refused the streamed mode.
    void SetUp() override {
        resetProcessState();
        if (!streamed()) {
            processState().streamRefusals.remember("127.0.0.1:" +
                                                   std::to_string(imageServer.port()));
        }
        openWindowConnectingTo(imageServer.port());
        ASSERT_EQ(caption(), "连接图片服务器成功");
        const auto wanted =
            streamed() ? link::ServerClient::Mode::streamed : link::ServerClient::Mode::tagged;
        ASSERT_TRUE(
            pumpUntil([&] { return share::shareClient(*window).server().mode() == wanted; }, 5s))
            << "the window and the server agree on the mode";
    }
    static bool streamed() { return GetParam(); }
    bool listed(const std::string& title) {
        return pumpUntil(
            [&] {
                TestClient client(imageServer.port());
                return client.titleList().find(title) != std::string::npos;
            },
            5s);
    }
    RunningServer imageServer;
};

TEST_P(ShareRealServerTest, UploadedPictureIsListedAndDownloadsIdentical) {
    const auto path = folder.native("大图.jpg");
    const std::string command =
        "/usr/bin/convert -size 300x200 plasma:fractal -quality 95 '" + path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "/usr/bin/convert could not make a JPEG";
    const std::string picture = fileContents(path);
    ASSERT_GT(picture.size(), 4000u) << "several chunks";
    browseChoosing(path.string());
    EXPECT_EQ(text(share::resolutionLabelName), "300 x 200");
    setText(share::titleBoxName, "分享测试");
    std::vector<std::string> seen;
    QObject::connect(window->widget(), &QWidget::windowTitleChanged, window->widget(),
                     [&seen](const QString& title) { seen.push_back(title.toStdString()); });
    press(share::sendButtonName);
    const std::string done = "已发送：" + std::to_string(picture.size()) + "/0/100%";
    if (streamed()) {
        ASSERT_TRUE(captionBecomes("分享成功：【分享测试】")) << caption();
        EXPECT_NE(std::find(seen.begin(), seen.end(), done), seen.end())
            << "the progress reached what the server received";
        EXPECT_TRUE(processState().uploadBuffer.empty()) << "the server has every byte";
    } else {
        ASSERT_TRUE(captionBecomes(done)) << caption();
    }
    const std::string title(gbkFromUtf8("分享测试").bytes());
    ASSERT_TRUE(listed(title));
    TestClient client(imageServer.port());
    EXPECT_EQ(client.download(title), picture);
    EXPECT_TRUE(pumpUntil([&] { return !share::shareClient(*window).uploadUnderWay(); }, 5s))
        << "ended with the end message";
}

TEST_P(ShareRealServerTest, RefusedUploadSaysSo) {
    // Not a JPEG: the streamed server says so and keeps the connection; the tagged one closes
    // it after the end of the upload.
    processState().uploadBuffer = ByteBuffer::fromString("plain text, not a picture");
    const auto path = folder.native("x.jpg");
    std::ofstream(path) << "x";
    window->control(share::pathBoxName).setText(gbkFromUtf8(path.string()));
    setText(share::titleBoxName, "文本");
    press(share::sendButtonName);
    EXPECT_TRUE(captionBecomes(streamed() ? "图片服务器拒绝了这张图片：不是有效的JPEG图片"
                                          : "与图片服务器连接断开"))
        << caption();
    EXPECT_FALSE(listed(std::string(gbkFromUtf8("文本").bytes())));
    EXPECT_FALSE(share::shareClient(*window).uploadUnderWay());
}

INSTANTIATE_TEST_SUITE_P(Modes, ShareRealServerTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "streamed" : "tagged");
                         });

} // namespace
} // namespace zanvik::testing
