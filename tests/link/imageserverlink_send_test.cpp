/*
 * Checks what ImageServerLink::sendBytes and the handle from link.sender() put on a loopback
 * connection: the exact bytes, nothing for an empty buffer, and failure before any connection. It
 * also checks that messages stay whole when two threads send at once, that a send fails once its
 * timeout runs out while the peer stops reading, and that destroying the link releases a blocked
 * sender. The Connected helper builds the listener, the link and the server-side peer in that
 * order. Members are initialised in declaration order, and the peer's initialiser needs the other
 * two.
 */
#include "link/imageserverlink.h"
#include "protocol/messages.h"
#include "tests/link/linkconnection.h"
#include "tests/support/loopbacklistener.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

namespace zanvik {
namespace {

using namespace std::chrono_literals;
using testing::connectAndAccept;
using testing::LoopbackListener;
using testing::LoopbackPeer;

// A link connected to a scripted peer on loopback.
struct Connected {
    explicit Connected(link::LinkTimeouts timeouts = {})
        : link(timeouts), peer(connectAndAccept(link, server)) {}
    LoopbackListener server;
    ImageServerLink link;
    LoopbackPeer peer;
};

// length is the expected size, checked against the built message before it is sent, so a change in
// a message's encoding fails here first.
struct WireCase {
    const char* name;
    ByteBuffer message;
    std::size_t length;
};

TEST(ImageServerLinkSend, PutsExactlyTheGivenBytesOnTheWire) {
    using namespace std::string_literals;
    std::string chunk(2000, '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        // i * 7 cut to a char: i = 37 gives 259, stored as 3, and i = 0 gives a zero byte.
        chunk[i] = static_cast<char>(i * 7);
    }
    const WireCase cases[] = {
        {"title list request", protocol::titleListRequest(), 13},
        {"picture request, 4-byte title", protocol::pictureRequest(Text("abcd")), 16},
        {"bytes with zeros", ByteBuffer::fromString("\0a\0\0b\0"s), 6},
        {"a full chunk", ByteBuffer::fromString(chunk), 2000},
    };
    Connected c;
    ASSERT_TRUE(c.peer.valid());
    for (const WireCase& w : cases) {
        ASSERT_EQ(static_cast<std::size_t>(w.message.length()), w.length) << w.name;
        EXPECT_TRUE(c.link.sendBytes(w.message)) << w.name;
        // Exactly these bytes arrive and nothing after them.
        EXPECT_EQ(c.peer.receiveUntilQuiet(100ms), w.message.asStringView()) << w.name;
    }
}

TEST(ImageServerLinkSend, EmptyBufferSucceedsAndSendsNothing) {
    Connected c;
    ASSERT_TRUE(c.peer.valid());
    // While connected an empty send succeeds; the same empty send fails on a link that has never
    // connected.
    EXPECT_TRUE(c.link.sendBytes(ByteBuffer()));
    EXPECT_EQ(c.peer.receiveUntilQuiet(100ms), "");
}

TEST(ImageServerLinkSend, FailsBeforeAnyConnection) {
    ImageServerLink link;
    EXPECT_FALSE(link.sendBytes(ByteBuffer::fromString("[img]")));
    EXPECT_FALSE(link.sendBytes(ByteBuffer()));
    EXPECT_FALSE(link.sender().sendBytes(ByteBuffer::fromString("[img]")));
}

// Two threads send at once, one through the link and one through a sender handle, messages
// large enough that the socket takes each in several pieces. Every message must arrive whole,
// never with another message's bytes inside it.
TEST(ImageServerLinkSend, ConcurrentSendsNeverInterleave) {
    constexpr std::size_t messageSize = 1 << 20;
    constexpr int messagesPerThread = 8;
    Connected c;
    ASSERT_TRUE(c.peer.valid());

    std::string received;
    // The reader starts first and drains all 16 MiB (2 threads × 8 × 1 MiB); otherwise both
    // senders would stall on full socket buffers.
    std::thread reader(
        [&] { received = c.peer.receive(messageSize * messagesPerThread * 2, 30s); });
    const auto sendAll = [&](auto&& sender, int threadNumber, int& successes) {
        for (int i = 0; i < messagesPerThread; ++i) {
            // Thread 1 fills with 64..71 and thread 2 with 128..135, so all 16 messages have
            // distinct fill bytes.
            const char fill = static_cast<char>(threadNumber * 64 + i);
            successes += sender.sendBytes(ByteBuffer::fromString(std::string(messageSize, fill)));
        }
    };
    int workerSuccesses = 0;
    int uiSuccesses = 0;
    // The worker owns a copy of the sender handle, while this thread sends through the link
    // itself.
    std::thread worker([&, sender = c.link.sender()] { sendAll(sender, 1, workerSuccesses); });
    sendAll(c.link, 2, uiSuccesses);
    worker.join();
    reader.join();

    EXPECT_EQ(workerSuccesses, messagesPerThread);
    EXPECT_EQ(uiSuccesses, messagesPerThread);
    ASSERT_EQ(received.size(), messageSize * messagesPerThread * 2);
    std::set<char> seen;
    // The loop steps one whole message at a time. A mix shows up as a foreign byte inside a step,
    // and a repeated fill byte shows up as a message sent twice.
    for (std::size_t start = 0; start < received.size(); start += messageSize) {
        const char fill = received[start];
        const std::string_view message = std::string_view(received).substr(start, messageSize);
        EXPECT_EQ(message.find_first_not_of(fill), std::string_view::npos)
            << "message at byte " << start << " is mixed";
        EXPECT_TRUE(seen.insert(fill).second) << "message sent twice";
    }
}

TEST(ImageServerLinkSend, StalledPeerMakesTheSendFailAfterTheTimeout) {
    Connected c(link::LinkTimeouts{.send = 300ms});
    ASSERT_TRUE(c.peer.valid());
    // The peer reads nothing: more than the socket buffers hold cannot leave.
    const ByteBuffer tooMuch = ByteBuffer::fromString(std::string(64 * 1024 * 1024, 'x'));
    const auto start = std::chrono::steady_clock::now();
    // With a 300ms send timeout, the call must give up long before the loose 10s bound.
    EXPECT_FALSE(c.link.sendBytes(tooMuch));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(ImageServerLinkSend, DestroyingTheLinkReleasesABlockedSenderAndLaterSendsFail) {
    LoopbackListener server;
    // The 60s send timeout is longer than the 30s bound below, so the worker's release must come
    // from destroying the link, not from the timeout.
    auto link = std::make_unique<ImageServerLink>(link::LinkTimeouts{.send = 60s});
    LoopbackPeer peer = connectAndAccept(*link, server);
    ASSERT_TRUE(peer.valid());
    // The handle is kept outside the link and outlives it.
    const link::LinkSender sender = link->sender();

    bool blockedSendResult = true;
    std::thread worker([&] {
        blockedSendResult = sender.sendBytes(ByteBuffer::fromString(std::string(64 << 20, 'x')));
    });
    // Once bytes reach the peer, which never reads, the worker is inside its send and cannot
    // finish it: 64 MiB do not fit in the sockets' buffers.
    int waiting = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // FIONREAD gives the number of bytes waiting on the peer's socket, and a failed ioctl counts
    // as none yet. Polling ends once any bytes wait, or after 10s.
    while ((::ioctl(peer.fd(), FIONREAD, &waiting) != 0 || waiting == 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GT(waiting, 0) << "the worker's send never started";
    const auto start = std::chrono::steady_clock::now();
    link.reset();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "closing waited for the sender";
    EXPECT_FALSE(blockedSendResult);
    // The handle still exists after the link is gone, but its sends fail.
    EXPECT_FALSE(sender.sendBytes(ByteBuffer::fromString("[img]")));
}

} // namespace
} // namespace zanvik
