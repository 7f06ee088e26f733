// The upload exchange of ShareWindow against a scripted loopback server: the exact bytes on the
// wire, the progress captions, disconnection, and one upload at a time.
#include "foundation/values/operations.h"
#include "foundation/windows/window.h"
#include "share/shareroutines.h"
#include "share/sharetexts.h"
#include "tests/link/eventpump.h"
#include "tests/share/sharewindowfixture.h"

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace zanvik::testing {
namespace {

using namespace std::chrono_literals;

std::string sliceOf(const ByteBuffer& buffer, std::int32_t from, std::int32_t count) {
    return std::string(buffer.asStringView().substr(static_cast<std::size_t>(from),
                                                    static_cast<std::size_t>(count)));
}

class ShareUploadTest : public ShareWindowTest {
protected:
    // A title in the box and a file at the path, so that the input is valid.
    void fillInput(std::string_view title) {
        setText(share::titleBoxName, title);
        const auto path = folder.native("p.jpg");
        std::ofstream(path) << "x";
        window->control(share::pathBoxName).setText(gbkFromUtf8(path.string()));
    }
    // The picture in uploadBuffer as the browse button leaves it: the whole chosen picture.
    void choose(const ByteBuffer& picture) {
        processState().uploadBuffer = picture;
        share::shareClient(*window).pictureChosen();
    }
    // Presses send and checks that exactly the title message arrives.
    void startUpload(std::string_view title) {
        fillInput(title);
        press(share::sendButtonName);
        const std::string expected = "[title]" + std::string(gbkFromUtf8(title).bytes());
        ASSERT_EQ(receive(expected.size()), expected);
    }
};

TEST_F(ShareUploadTest, ChunksOfAtMost2000BytesWithProgressCaptions) {
    const struct {
        std::int32_t size;
        std::vector<std::string> captions; // one per chunk, UTF-8
    } cases[] = {
        {0, {}},
        {2000, {"已发送：2000/0/100%"}},
        {3000, {"已发送：3000/1000/66.67%", "已发送：3000/0/100%"}},
        {4001, {"已发送：4001/2001/49.99%", "已发送：4001/1/99.98%", "已发送：4001/0/100%"}},
        {5000, {"已发送：5000/3000/40%", "已发送：5000/1000/80%", "已发送：5000/0/100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const ByteBuffer picture = patternBytes(c.size);
        choose(picture);
        startUpload("图" + std::to_string(c.size));
        const std::string captionBefore = caption();
        serverSends("[nexttitle]");
        EXPECT_EQ(receive(5), "[img]");
        EXPECT_EQ(processState().uploadTotal, c.size);
        std::int32_t sent = 0;
        for (const std::string& expectedCaption : c.captions) {
            serverSends("[nextimg]");
            const std::int32_t chunk = std::min(2000, c.size - sent);
            EXPECT_EQ(receive(static_cast<std::size_t>(chunk)), sliceOf(picture, sent, chunk));
            sent += chunk;
            EXPECT_TRUE(captionBecomes(expectedCaption)) << caption();
            EXPECT_EQ(processState().uploadBuffer.length(), c.size - sent);
        }
        serverSends("[nextimg]");
        EXPECT_EQ(receive(6), "[/img]");
        if (c.captions.empty()) {
            EXPECT_EQ(caption(), captionBefore) << "no progress caption for an empty picture";
        }
        // The upload has ended: a later request gets nothing; the caption stays.
        const std::string last = caption();
        serverSends("[nextimg]");
        EXPECT_EQ(receiveUntilQuiet(), "");
        EXPECT_EQ(caption(), last);
    }
}

TEST_F(ShareUploadTest, OneArrivalWithBothTagsSendsStartThenFirstChunk) {
    const ByteBuffer picture = patternBytes(2500);
    choose(picture);
    startUpload("两个");
    serverSends("[nexttitle][nextimg]");
    EXPECT_EQ(receive(5 + 2000), "[img]" + sliceOf(picture, 0, 2000));
    EXPECT_TRUE(captionBecomes("已发送：2500/500/80%"));
}

TEST_F(ShareUploadTest, ArrivalsWithoutItsTagsAreIgnored) {
    choose(patternBytes(100));
    startUpload("t");
    const std::string arrivals[] = {
        std::string("\0[nexttitle]", 12), "[reqimgtitle]a,b", "[NEXTIMG]", "x",
        std::string("ab\0[nextimg]", 12),
    };
    for (const std::string& arrival : arrivals) {
        serverSends(arrival);
        EXPECT_EQ(receiveUntilQuiet(), "") << arrival;
    }
    EXPECT_EQ(processState().uploadBuffer.length(), 100);
}

TEST_F(ShareUploadTest, DisconnectionIsShownAndTheRestStays) {
    const ByteBuffer picture = patternBytes(5000);
    choose(picture);
    startUpload("断");
    serverSends("[nexttitle][nextimg]");
    receive(5 + 2000);
    peer.close();
    EXPECT_TRUE(captionBecomes("与图片服务器连接断开"));
    EXPECT_EQ(processState().uploadBuffer, ByteBuffer::fromString(sliceOf(picture, 2000, 3000)));
    EXPECT_EQ(processState().uploadTotal, 5000);
}

// A second press while chunks go out would put a second title among them and corrupt both
// pictures: it is refused until the upload has ended.
TEST_F(ShareUploadTest, SecondPressDuringAnUploadStartsNoOtherOne) {
    const ByteBuffer picture = patternBytes(3000);
    choose(picture);
    startUpload("一");
    // Before the server answered the title.
    press(share::sendButtonName);
    EXPECT_EQ(caption(), "正在上传，请稍候");
    EXPECT_EQ(receiveUntilQuiet(), "");
    serverSends("[nexttitle][nextimg]");
    EXPECT_EQ(receive(5 + 2000), "[img]" + sliceOf(picture, 0, 2000));
    // While the chunks go out.
    press(share::sendButtonName);
    EXPECT_EQ(caption(), "正在上传，请稍候");
    EXPECT_EQ(receiveUntilQuiet(), "") << "no second title among the chunks";
    serverSends("[nextimg]");
    EXPECT_EQ(receive(1000), sliceOf(picture, 2000, 1000));
    serverSends("[nextimg]");
    EXPECT_EQ(receive(6), "[/img]");
    // Ended: the button starts the next upload again.
    press(share::sendButtonName);
    EXPECT_EQ(receive(7 + 2), "[title]" + std::string(gbkFromUtf8("一").bytes()));
}

TEST_F(ShareUploadTest, LostConnectionOrUnsentTitleFreesTheSendButton) {
    startUpload("甲");
    serverSends("[nexttitle]"); // the server has answered: a close now is a disconnection
    EXPECT_EQ(receive(5), "[img]");
    peer.close();
    ASSERT_TRUE(captionBecomes("与图片服务器连接断开"));
    press(share::reconnectButtonName);
    acceptConnection();
    startUpload("乙"); // on the new connection
    serverSends("[nexttitle][nextimg]");
    EXPECT_EQ(receive(5 + 6), "[img][/img]");

    // Not connected: the title cannot go out, no answer will come, so the button stays free.
    ASSERT_FALSE(share::shareClient(*window).link().connectTo(Text(), 0));
    press(share::sendButtonName);
    ASSERT_TRUE(pumpUntil([&] { return !share::shareClient(*window).uploadUnderWay(); }, 5s));
    press(share::sendButtonName);
    EXPECT_NE(caption(), "正在上传，请稍候");
}

// A reconnect ends an upload that waits for the server: the next press starts a new one on the
// new connection, and the old server's late answer finds nothing to answer.
TEST_F(ShareUploadTest, AReconnectEndsTheWaitingUpload) {
    choose(patternBytes(3000));
    startUpload("旧");
    LoopbackPeer oldPeer = std::move(peer);
    press(share::reconnectButtonName);
    acceptConnection();
    EXPECT_FALSE(share::shareClient(*window).uploadUnderWay());
    startUpload("新"); // not refused with "正在上传，请稍候"
    serverSends("[nexttitle][nextimg]");
    EXPECT_EQ(receive(5 + 2000), "[img]" + sliceOf(patternBytes(3000), 0, 2000));
    EXPECT_TRUE(oldPeer.seesClose(2s));
}

// A server that stops answering must not leave the window refusing every upload for good: the
// stated time-out ends the waiting upload, wherever it waits; answers in time keep it going.
TEST_F(ShareUploadTest, AnUploadTheServerStopsAnsweringEndsAfterTheTimeout) {
    constexpr auto timeout = 400ms;
    const int port = server.port();
    window->close();
    processPendingEvents();
    definition = std::make_unique<WindowDefinition>(share::shareWindowDefinitionWith(
        [port](ImageServerLink& link) { return link.connectTo(Text("127.0.0.1"), port); },
        timeout));
    ASSERT_TRUE(loadWindow(*definition, Modality::Modeless));
    window = openWindow(*definition);
    acceptConnection();

    const struct {
        const char* name;
        std::vector<std::string> answers; // sent before the server falls silent
        std::size_t sentBeforeSilence;    // bytes after the title
    } rows[] = {
        {"titleNeverAnswered", {}, 0},
        {"silentAfterTheStart", {"[nexttitle]"}, 5},
        {"silentAfterAChunk", {"[nexttitle][nextimg]"}, 5 + 2000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        choose(patternBytes(5000));
        startUpload("慢");
        for (const std::string& answer : row.answers) {
            serverSends(answer);
        }
        EXPECT_EQ(receive(row.sentBeforeSilence).size(), row.sentBeforeSilence);
        press(share::sendButtonName);
        EXPECT_EQ(caption(), "正在上传，请稍候") << "still waiting";
        EXPECT_TRUE(captionBecomes("图片服务器没有应答，上传已停止")) << caption();
        EXPECT_FALSE(share::shareClient(*window).uploadUnderWay());
        press(share::sendButtonName);
        EXPECT_EQ(receive(7 + 2), "[title]" + std::string(gbkFromUtf8("慢").bytes()))
            << "the send button works again";
        // End that upload too, by the time-out, before the next row.
        EXPECT_TRUE(pumpUntil([&] { return !share::shareClient(*window).uploadUnderWay(); }, 5s));
    }

    // Answers that come in time, each a little apart: no time-out in a healthy upload.
    choose(patternBytes(5000));
    startUpload("快");
    serverSends("[nexttitle]");
    EXPECT_EQ(receive(5), "[img]");
    for (int chunk = 0; chunk < 4; ++chunk) {
        pumpFor(timeout / 2);
        serverSends("[nextimg]");
        receive(chunk < 2 ? 2000 : chunk == 2 ? 1000 : 6);
    }
    EXPECT_EQ(caption(), "已发送：5000/0/100%");
    EXPECT_FALSE(share::shareClient(*window).uploadUnderWay()) << "ended by \"[/img]\"";
}

TEST_F(ShareUploadTest, NoTotalGivesASaneFigure) {
    choose(ByteBuffer());
    startUpload("空");
    serverSends("[nexttitle]");
    EXPECT_EQ(receive(5), "[img]");
    EXPECT_EQ(processState().uploadTotal, 0);
    // A picture chosen after the title was accepted for an empty buffer.
    const ByteBuffer picture = patternBytes(3000);
    choose(picture);
    serverSends("[nextimg]");
    EXPECT_EQ(receive(2000), sliceOf(picture, 0, 2000));
    EXPECT_TRUE(captionBecomes("已发送：0/1000/0%")) << caption();
    serverSends("[nextimg]");
    EXPECT_EQ(receive(1000), sliceOf(picture, 2000, 1000));
    EXPECT_TRUE(captionBecomes("已发送：0/0/100%")) << caption();
}

TEST_F(ShareUploadTest, TitleIsReadWhenTheWorkerRuns) {
    fillInput("早");
    auto client = share::shareClient(*window).anchor();
    const link::LinkSender sender = share::shareClient(*window).link().sender();
    setText(share::titleBoxName, "晚");
    std::atomic<bool> done = false;
    std::thread worker([&] {
        share::sendTitleWorker(client, sender, 0);
        done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }, 5s));
    worker.join();
    EXPECT_EQ(receive(9), "[title]" + std::string(gbkFromUtf8("晚").bytes()));
}

// The worker may outlive its window: it then reads nothing of it and sends nothing.
TEST_F(ShareUploadTest, WorkerOutlivingTheWindowSendsNothing) {
    fillInput("迟");
    auto anchor = share::shareClient(*window).anchor();
    const link::LinkSender sender = share::shareClient(*window).link().sender();
    window->close();
    processPendingEvents();
    ASSERT_EQ(openWindow(*definition), nullptr);
    std::atomic<bool> done = false;
    std::thread worker([&] {
        share::sendTitleWorker(anchor, sender, 1);
        done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }, 5s));
    worker.join();
    // Everything the server gets until the connection ends is kept: it must be nothing.
    EXPECT_EQ(peer.receiveUntilQuiet(2s), "") << "bytes reached the server for a closed window";
    EXPECT_TRUE(peer.seesClose(2s));
    EXPECT_FALSE(sender.sendBytes(ByteBuffer::fromString("x"))) << "the link is gone";
}

// Pressing send and closing the window at once: the detached worker finds the window gone.
TEST_F(ShareUploadTest, ClosingRightAfterThePressIsSafe) {
    for (int round = 0; round < 20; ++round) {
        fillInput("关");
        press(share::sendButtonName);
        window->close();
        processPendingEvents();
        pumpFor(20ms);
        openWindowConnectingTo(server.port());
        acceptConnection();
    }
}

} // namespace
} // namespace zanvik::testing

namespace zanvik::testing {
namespace {

// A second upload without browsing again, after the first took the whole picture, or after a
// broken connection left only its tail: both send the whole chosen file, read again from the
// path box, never an empty or cut-off picture. The labels keep describing that file.
TEST_F(ShareUploadTest, ASecondUploadSendsTheWholeChosenFileAgain) {
    const auto path = folder.native("整张.jpg");
    const ByteBuffer picture = patternBytes(4500);
    std::ofstream(path, std::ios::binary) << picture.asStringView();
    browseChoosing(path.string());
    const std::string sizeLabel = text(share::sizeLabelName);
    const auto uploadWhole = [&](std::string_view title) {
        setText(share::titleBoxName, title); // the path box still names the chosen file
        press(share::sendButtonName);
        const std::string expected = "[title]" + std::string(gbkFromUtf8(title).bytes());
        ASSERT_EQ(receive(expected.size()), expected);
        serverSends("[nexttitle][nextimg]");
        EXPECT_EQ(receive(5 + 2000), "[img]" + sliceOf(picture, 0, 2000));
        EXPECT_EQ(processState().uploadTotal, 4500) << "the whole picture";
    };
    uploadWhole("一");
    serverSends("[nextimg]");
    EXPECT_EQ(receive(2000), sliceOf(picture, 2000, 2000));
    serverSends("[nextimg]");
    EXPECT_EQ(receive(500), sliceOf(picture, 4000, 500));
    serverSends("[nextimg]");
    EXPECT_EQ(receive(6), "[/img]");
    EXPECT_TRUE(processState().uploadBuffer.empty()) << "consumed";

    uploadWhole("二"); // after a whole upload
    serverSends("[nextimg]");
    EXPECT_EQ(receive(2000), sliceOf(picture, 2000, 2000));
    peer.reset(); // the connection breaks with 500 bytes left
    ASSERT_TRUE(captionBecomes("与图片服务器连接断开"));
    press(share::reconnectButtonName);
    acceptConnection();
    uploadWhole("三"); // after a broken one
    EXPECT_EQ(text(share::sizeLabelName), sizeLabel);
}

// An upload that has ended (time-out, reconnect) sends nothing more for a late answer of the
// server, and the next press of send starts a new one.
TEST_F(ShareUploadTest, AnEndedUploadAnswersNothingMore) {
    choose(patternBytes(5000));
    startUpload("完");
    share::shareClient(*window).endUpload(); // as the time-out does
    serverSends("[nexttitle][nextimg]");
    pumpFor(100ms);
    EXPECT_EQ(receiveUntilQuiet(), "") << "no \"[img]\", no chunk";
    EXPECT_EQ(processState().uploadBuffer.asStringView().size(), 5000u);
    startUpload("新"); // not refused with "正在上传，请稍候"
}

} // namespace
} // namespace zanvik::testing
