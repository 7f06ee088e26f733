// The share window against a scripted server that speaks the streamed mode: the chunks go out
// without waiting, stay on their connection, stop when the server refuses, and the server's word
// ends the upload.
#include "app/processstate.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/window.h"
#include "protocol/streamframes.h"
#include "share/shareclient.h"
#include "share/sharetexts.h"
#include "tests/link/eventpump.h"
#include "tests/share/sharewindowfixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace zanvik::testing {
namespace {

using namespace std::chrono_literals;
using protocol::FrameKind;
using protocol::frame;

class StreamedShareTest : public ShareWindowTest {
protected:
    void SetUp() override {
        ShareWindowTest::SetUp();
        serverSends(protocol::streamAcceptance);
        ASSERT_TRUE(pumpUntil([this] { return client().server().streamed(); }, 5s));
    }
    share::ShareClient& client() { return share::shareClient(*window); }
    // A title and a file at the path, and the picture to send in uploadBuffer.
    void prepare(std::string_view title, const ByteBuffer& picture) {
        setText(share::titleBoxName, title);
        const auto path = folder.native("p.jpg");
        std::ofstream(path) << "x";
        window->control(share::pathBoxName).setText(gbkFromUtf8(path.string()));
        processState().uploadBuffer = picture;
    }
    static std::string chunkFrames(const ByteBuffer& picture) {
        std::string all;
        const std::string_view bytes = picture.asStringView();
        for (std::size_t at = 0; at < bytes.size(); at += 2000) {
            all += frame(FrameKind::uploadChunk, bytes.substr(at, 2000));
        }
        return all;
    }
};

TEST_F(StreamedShareTest, ChunksGoWithoutWaitingAndTheServersWordEndsTheUpload) {
    const ByteBuffer picture = patternBytes(5000);
    prepare("流", picture);
    press(share::sendButtonName);
    const std::string title(gbkFromUtf8("流").bytes());
    const std::string expected = frame(FrameKind::uploadTitle, title) + chunkFrames(picture) +
                                 frame(FrameKind::uploadEnd);
    EXPECT_EQ(receive(expected.size(), 5s), expected) << "no answer waited for";
    EXPECT_EQ(processState().uploadTotal, 5000);
    // The progress shows what the server says it has.
    serverSends(frame(FrameKind::uploadAccepted) +
                frame(FrameKind::uploadReceived, protocol::receivedPayload(2000)));
    EXPECT_TRUE(captionBecomes("已发送：5000/3000/40%")) << caption();
    EXPECT_EQ(processState().uploadBuffer.asStringView(), picture.asStringView().substr(2000));
    serverSends(frame(FrameKind::uploadReceived, protocol::receivedPayload(5000)));
    EXPECT_TRUE(captionBecomes("已发送：5000/0/100%")) << caption();
    EXPECT_TRUE(client().uploadUnderWay()) << "until the server's word";
    serverSends(frame(FrameKind::uploadStored, std::string(gbkFromUtf8("流(2)").bytes())));
    EXPECT_TRUE(captionBecomes("分享成功：【流(2)】")) << caption();
    EXPECT_FALSE(client().uploadUnderWay());
}

TEST_F(StreamedShareTest, ARefusalStopsTheChunksAndSaysWhy) {
    const ByteBuffer picture = patternBytes(4 * 1024 * 1024);
    prepare("大", picture);
    press(share::sendButtonName);
    // The server reads a little and refuses; the window stops sending.
    EXPECT_EQ(receive(100, 5s).size(), 100u);
    serverSends(frame(FrameKind::uploadRefused,
                      std::string(1, static_cast<char>(protocol::UploadRefusal::tooLarge))));
    EXPECT_TRUE(captionBecomes("图片服务器拒绝了这张图片：图片太大")) << caption();
    EXPECT_FALSE(client().uploadUnderWay());
    const std::string rest = receiveUntilQuiet(300ms);
    EXPECT_LT(rest.size(), picture.asStringView().size() / 2)
        << "the chunks stopped: only what was on its way came";
    EXPECT_EQ(rest.find(frame(FrameKind::uploadEnd)), std::string::npos);
}

// A reconnect in the middle of a streamed upload: not one chunk of it goes on the new
// connection.
TEST_F(StreamedShareTest, ChunksNeverGoOnAnotherConnection) {
    prepare("旧", patternBytes(4 * 1024 * 1024));
    press(share::sendButtonName);
    EXPECT_GT(receive(1000, 5s).size(), 0u); // under way; the server stops reading now
    LoopbackPeer old = std::move(peer);
    press(share::reconnectButtonName);
    acceptConnection();
    EXPECT_FALSE(client().uploadUnderWay());
    EXPECT_TRUE(peer.silentFor(500ms)) << "nothing but the announcement on the new connection";
    EXPECT_TRUE(old.seesClose(5s));
}

} // namespace
} // namespace zanvik::testing
