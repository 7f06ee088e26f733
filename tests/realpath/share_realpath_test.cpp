// Our own share window (offscreen, the program's link and upload) against the real server
// through the re-segmenting proxy, in both modes: every picture it sends is stored byte for
// byte, whatever the path does to the chunks, and the window says how the upload ended.
#include "app/processstate.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/window.h"
#include "share/shareclient.h"
#include "share/sharetexts.h"
#include "tests/link/eventpump.h"
#include "tests/realpath/segproxy/relay.h"
#include "tests/server/serverfixture.h"
#include "tests/server/testclient.h"
#include "tests/server/testpictures.h"
#include "tests/share/sharewindowfixture.h"
#include "tests/support/rowname.h"

#include <fstream>
#include <thread>

namespace zanvik::testing {
namespace {

using namespace std::chrono_literals;

struct UploadPath {
    const char* name;
    realpath::DirectionSettings up;
    realpath::DirectionSettings down;
    bool streamed = true;
};

std::vector<UploadPath> uploadPaths() {
    realpath::DirectionSettings homeUp; // 10 Mbit/s, 20 ms each way
    homeUp.maxPiece = 1448;
    homeUp.rateMbps = 10;
    homeUp.latency = std::chrono::milliseconds(20);
    realpath::DirectionSettings homeDown = homeUp;
    realpath::DirectionSettings tinyPieces; // the client's bytes cut into 1 to 7 bytes
    tinyPieces.maxPiece = 7;
    tinyPieces.randomPieces = true;
    realpath::DirectionSettings smallDown;
    smallDown.maxPiece = 536;
    smallDown.latency = std::chrono::milliseconds(2);
    // The tagged protocol has no row with the client's bytes cut into tiny pieces: there the
    // server cannot always tell "[/img]" from the last chunk's bytes (the client sends it as soon
    // as the first piece of that chunk is answered), which is what the streamed mode mends.
    return {{"home line", homeUp, homeDown},
            {"client bytes in 1 to 7 byte pieces", tinyPieces, smallDown},
            {"home line", homeUp, homeDown, false}};
}

class ShareRealPathTest : public ShareWindowTest, public ::testing::WithParamInterface<UploadPath> {
protected:
    void SetUp() override {
        resetProcessState();
        realpath::ProxySettings settings;
        settings.upstreamPort = imageServer.port();
        settings.toServer = GetParam().up;
        settings.toClient = GetParam().down;
        relay = std::make_unique<realpath::Relay>(settings);
        ASSERT_TRUE(relay->open()) << relay->error();
        relayThread = std::thread([this] { relay->run(); });
        if (!GetParam().streamed) {
            processState().streamRefusals.remember("127.0.0.1:" + std::to_string(relay->port()));
        }
        openWindowConnectingTo(relay->port());
        const auto wanted = GetParam().streamed ? link::ServerClient::Mode::streamed
                                                : link::ServerClient::Mode::tagged;
        ASSERT_TRUE(
            pumpUntil([&] { return share::shareClient(*window).server().mode() == wanted; }, 5s));
    }
    void TearDown() override {
        ShareWindowTest::TearDown();
        relay->stop();
        relayThread.join();
    }

    server::testing::RunningServer imageServer;
    std::unique_ptr<realpath::Relay> relay;
    std::thread relayThread;
};

TEST_P(ShareRealPathTest, EveryPictureIsStoredByteForByte) {
    const auto path = folder.native("p.jpg");
    for (const std::size_t size : {std::size_t{1000}, std::size_t{40'000}, std::size_t{105'000}}) {
        SCOPED_TRACE(size);
        const std::string picture = server::testing::jpegOfSize(size);
        std::ofstream(path, std::ios::binary) << picture;
        browseChoosing(path.string());
        const std::string title = "线路上传" + std::to_string(size);
        setText(share::titleBoxName, title);
        press(share::sendButtonName);
        ASSERT_TRUE(pumpUntil(
            [&] {
                return !share::shareClient(*window).uploadUnderWay() &&
                       caption() != "连接图片服务器成功";
            },
            60s))
            << caption();
        if (GetParam().streamed) {
            EXPECT_EQ(caption(), "分享成功：【" + title + "】");
        } else {
            EXPECT_EQ(caption(), "已发送：" + std::to_string(size) + "/0/100%");
        }
        // Listed once stored (a download asked for too early would retire the title).
        const std::string stored(gbkFromUtf8(title).bytes());
        ASSERT_TRUE(pumpUntil(
            [&] {
                const std::string list =
                    server::testing::TestClient(imageServer.port()).titleList();
                return list.find(stored) != std::string::npos;
            },
            10s))
            << "stored";
        const std::string got =
            server::testing::TestClient(imageServer.port()).download(stored).value_or("");
        EXPECT_TRUE(got == picture) << got.size() << " bytes stored, " << picture.size() << " sent";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ShareRealPathTest, ::testing::ValuesIn(uploadPaths()),
                         [](const ::testing::TestParamInfo<UploadPath>& row) {
                             return testNameFrom(std::string(row.param.name) +
                                                 (row.param.streamed ? " streamed" : " tagged"));
                         });

} // namespace
} // namespace zanvik::testing
