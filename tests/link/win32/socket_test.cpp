// The Windows Sockets side of the link, run under Wine against loopback peers of the test.
#include "link/batchreader.h"
#include "link/linklimits.h"
#include "link/sendchannel.h"
#include "link/socketwait.h"
#include "link/tcpconnect.h"
#include "tests/support/loopbacklistener.h"
#include "tests/support/loopbackpeer.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <winsock2.h>

namespace zanvik {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackListener;
using testing::LoopbackPeer;

constexpr auto connectLimit = 2000ms;
constexpr auto lookupLimit = 2000ms;

// Bytes of every value, in a pattern that a lost, doubled or reordered piece breaks.
std::string patternBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

// Reads batches until `count` bytes came or the peer closed; at most `rounds` waits of 2 s.
link::Batch readBatches(link::SocketDescriptor fd, std::size_t count, int rounds = 50) {
    link::Batch all;
    std::string bytes;
    for (int round = 0; round < rounds && bytes.size() < count && !all.peerClosed; ++round) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(static_cast<SOCKET>(fd), &readable);
        timeval wait{2, 0};
        if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) {
            break;
        }
        link::Batch batch = link::readAvailable(fd, link::maxArrivalBytes);
        bytes += batch.bytes.asStringView();
        all.peerClosed = batch.peerClosed;
    }
    all.bytes = ByteBuffer::fromString(bytes);
    return all;
}

struct Connection {
    LoopbackListener server;
    link::SocketHandle client;
    LoopbackPeer peer;
};

// A link socket connected to a peer of the test.
void connectPair(Connection& pair) {
    ASSERT_NE(pair.server.port(), 0);
    pair.client =
        link::connectTcp(Text("127.0.0.1"), pair.server.port(), connectLimit, lookupLimit);
    ASSERT_TRUE(pair.client.valid());
    pair.peer = pair.server.accept(2s);
    ASSERT_TRUE(pair.peer.valid());
}

TEST(WinsockConnect, ReachesAListenerByAddressOrLocalName) {
    for (const char* address : {"127.0.0.1", "localhost"}) {
        LoopbackListener server;
        const link::SocketHandle client =
            link::connectTcp(Text(address), server.port(), connectLimit, lookupLimit);
        ASSERT_TRUE(client.valid()) << address;
        EXPECT_TRUE(server.accept(2s).valid()) << address;
    }
}

TEST(WinsockConnect, UnusableAddressOrPortFailsWithoutReachingTheListener) {
    LoopbackListener server;
    const int port = server.port();
    const struct {
        const char* name;
        std::string address;
        int port;
    } cases[] = {
        {"empty address", "", port},
        {"space in name", "bad host", port},
        {"GBK name", "\xB7\xFE\xCE\xF1\xC6\xF7", port},
        {"backslash in name", "a\\b", port},
        {"IPv6 literal", "::1", port},
        {"too long a name", std::string(300, 'a'), port},
        {"port 0", "127.0.0.1", 0},
        {"negative port", "127.0.0.1", -1},
        {"port above 65535", "127.0.0.1", 65536 + port},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(link::connectTcp(Text(c.address), c.port, connectLimit, lookupLimit).valid())
            << c.name;
    }
    EXPECT_FALSE(server.accept(100ms).valid());
}

TEST(WinsockConnect, RefusedConnectionGivesNoSocket) {
    const int port = LoopbackListener::unusedPort();
    ASSERT_NE(port, 0);
    EXPECT_FALSE(link::connectTcp(Text("127.0.0.1"), port, connectLimit, lookupLimit).valid());
}

TEST(WinsockConnect, UnansweredHandshakeGivesUpAtTheTimeout) {
    // A listener whose queue holds one connection that nobody accepts: the next handshake gets
    // no answer at all.
    LoopbackListener server(0);
    ASSERT_NE(server.port(), 0);
    std::vector<link::SocketHandle> filling;
    // The queue fills after one or two connections, depending on the system; a bounded number
    // of attempts finds the first one that is not answered.
    bool timedOut = false;
    for (int attempt = 0; attempt < 4 && !timedOut; ++attempt) {
        link::SocketHandle socket =
            link::connectTcp(Text("127.0.0.1"), server.port(), 300ms, lookupLimit);
        timedOut = !socket.valid();
        filling.push_back(std::move(socket));
    }
    EXPECT_TRUE(timedOut);
}

TEST(WinsockTransfer, BytesGoBothWaysExactly) {
    const std::size_t sizes[] = {1, 13, 1024, 1025, 65536 + 7, 1 << 20};
    for (const std::size_t size : sizes) {
        Connection pair;
        connectPair(pair);
        if (HasFatalFailure()) {
            return;
        }
        const std::string bytes = patternBytes(size);
        link::SendChannel channel(link::defaultSendTimeout);
        channel.open(std::move(pair.client));
        // The peer reads while the link sends: a large buffer needs room made for it.
        auto received =
            std::async(std::launch::async, [&pair, size] { return pair.peer.receive(size, 10s); });
        EXPECT_TRUE(channel.sendBytes(ByteBuffer::fromString(bytes))) << size;
        EXPECT_TRUE(received.get() == bytes) << size;

        ASSERT_TRUE(pair.peer.send(bytes));
        const link::Batch batch = readBatches(channel.fd(), size);
        EXPECT_TRUE(batch.bytes.asStringView() == bytes) << size;
        EXPECT_FALSE(batch.peerClosed) << size;
    }
}

TEST(WinsockTransfer, OneBatchTakesEverythingReadableNow) {
    Connection pair;
    connectPair(pair);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(pair.peer.send("[nextimg]"));
    ASSERT_TRUE(pair.peer.send("[/img]"));
    // Both messages are in before the one read below; the peer closing afterwards makes sure.
    pair.peer.close();
    const link::Batch batch = readBatches(pair.client.get(), 15, 1);
    EXPECT_EQ(batch.bytes.asStringView(), "[nextimg][/img]");
}

TEST(WinsockTransfer, PeerCloseAndResetAreReported) {
    for (const bool reset : {false, true}) {
        Connection pair;
        connectPair(pair);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(pair.peer.send("bye"));
        if (reset) {
            pair.peer.reset();
        } else {
            pair.peer.close();
        }
        const link::Batch batch = readBatches(pair.client.get(), SIZE_MAX);
        EXPECT_TRUE(batch.peerClosed) << (reset ? "reset" : "close");
        if (!reset) {
            // An orderly close comes after the bytes sent before it.
            EXPECT_EQ(batch.bytes.asStringView(), "bye");
        }
    }
}

TEST(WinsockTransfer, NothingReadableGivesAnEmptyBatchAndNoClose) {
    Connection pair;
    connectPair(pair);
    if (HasFatalFailure()) {
        return;
    }
    const link::Batch batch = link::readAvailable(pair.client.get(), link::maxArrivalBytes);
    EXPECT_TRUE(batch.bytes.empty());
    EXPECT_FALSE(batch.peerClosed);
}

// Waits (bounded) until at least `count` bytes are readable on the socket.
bool waitUntilReadable(link::SocketDescriptor fd, u_long count) {
    u_long readable = 0;
    for (int round = 0; round < 100; ++round) {
        if (::ioctlsocket(static_cast<SOCKET>(fd), FIONREAD, &readable) == 0 && readable >= count) {
            return true;
        }
        ::Sleep(20);
    }
    return false;
}

TEST(WinsockTransfer, ABatchStopsAtTheLimitAndLeavesTheRestReadable) {
    Connection pair;
    connectPair(pair);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(pair.peer.send("0123456789abcdefghij"));
    ASSERT_TRUE(waitUntilReadable(pair.client.get(), 20));
    EXPECT_EQ(link::readAvailable(pair.client.get(), 4).bytes.asStringView(), "0123");
    EXPECT_EQ(link::readAvailable(pair.client.get(), link::maxArrivalBytes).bytes.asStringView(),
              "456789abcdefghij");
}

TEST(WinsockSendChannel, SendsOnlyOnAnOpenConnection) {
    link::SendChannel channel(link::defaultSendTimeout);
    EXPECT_FALSE(channel.sendBytes(ByteBuffer::fromString("x")));
    EXPECT_EQ(channel.fd(), -1);

    Connection pair;
    connectPair(pair);
    if (HasFatalFailure()) {
        return;
    }
    channel.open(std::move(pair.client));
    const std::uint64_t generation = channel.generation();
    EXPECT_TRUE(channel.sendBytes(ByteBuffer()));
    EXPECT_TRUE(channel.sendBytesOn(generation, ByteBuffer::fromString("[reqimgtitle]")));
    EXPECT_EQ(pair.peer.receive(13, 2s), "[reqimgtitle]");
    channel.close();
    EXPECT_FALSE(channel.sendBytes(ByteBuffer::fromString("late")));
    EXPECT_FALSE(channel.sendBytesOn(generation, ByteBuffer::fromString("late")));
    EXPECT_TRUE(pair.peer.seesClose(2s));
}

TEST(WinsockSendChannel, AStalledPeerFailsTheSendAfterTheSendTimeout) {
    Connection pair;
    connectPair(pair);
    if (HasFatalFailure()) {
        return;
    }
    link::SendChannel channel(200ms);
    channel.open(std::move(pair.client));
    // Far more than both sides' buffers hold while the peer reads nothing.
    EXPECT_FALSE(channel.sendBytes(ByteBuffer::fromString(patternBytes(16u << 20))));
}

TEST(WinsockSendChannel, ClosingWakesASenderWaitingForRoom) {
    Connection pair;
    connectPair(pair);
    if (HasFatalFailure()) {
        return;
    }
    link::SendChannel channel(20s);
    channel.open(std::move(pair.client));
    auto sent = std::async(std::launch::async, [&channel] {
        return channel.sendBytes(ByteBuffer::fromString(patternBytes(16u << 20)));
    });
    // Bounded: the sender is given time to fill the buffers and wait.
    ::Sleep(300);
    channel.close();
    ASSERT_EQ(sent.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(sent.get());
}

} // namespace
} // namespace zanvik
