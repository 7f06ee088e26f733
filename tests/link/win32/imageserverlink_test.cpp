// ImageServerLink on Windows: the link's Winsock connection with its read and close notices
// from the window layer (WSAAsyncSelect to the UI thread), against a scripted peer on loopback.
#include "link/imageserverlink.h"
#include "tests/foundation/windows/win32/win32testing.h"
#include "tests/support/loopbacklistener.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zanvik {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackListener;
using testing::LoopbackPeer;
using testing::pumpUntil;

// Handles the UI thread's messages for a while, so that a late or doubled event would show.
void pumpFor(std::chrono::milliseconds time) {
    // The predicate never holds, so the wait lasts the whole time and its result is dropped.
    pumpUntil([] { return false; }, time);
}

// A link connected to a scripted server on loopback, recording its events in order: each
// arrival's bytes, and "<closed>" for a disconnected event.
class WindowsLinkEvents : public ::testing::Test {
protected:
    // Both handlers are set before connectTo, so the first notice from the new connection already
    // finds them; an ASSERT failure here ends the test before its body runs.
    void SetUp() override {
        testing::layer();
        link = std::make_unique<ImageServerLink>();
        link->setDataArrivalHandler(
            [this] { events.emplace_back(link->arrivalBytes().asStringView()); });
        link->setDisconnectedHandler([this] { events.emplace_back(closed); });
        ASSERT_TRUE(link->connectTo(Text("127.0.0.1"), server.port()));
        peer = server.accept(2s);
        ASSERT_TRUE(peer.valid());
    }

    // No payload in these tests equals this marker, so events.back() == closed picks out the
    // disconnect event.
    static inline const std::string closed = "<closed>";
    LoopbackListener server;
    LoopbackPeer peer;
    std::unique_ptr<ImageServerLink> link;
    std::vector<std::string> events;
};

TEST_F(WindowsLinkEvents, SendsExactlyTheBytesGiven) {
    EXPECT_TRUE(link->sendBytes(ByteBuffer::fromString("[reqimgtitle]")));
    // An empty buffer still counts as sent but puts nothing on the wire; silentFor then shows that
    // nothing followed the 13 bytes of "[reqimgtitle]".
    EXPECT_TRUE(link->sendBytes(ByteBuffer()));
    EXPECT_EQ(peer.receive(13, 2s), "[reqimgtitle]");
    EXPECT_TRUE(peer.silentFor(100ms));
}

TEST_F(WindowsLinkEvents, MessagesReadableTogetherArriveAsOne) {
    ASSERT_TRUE(peer.send("[nexttitle]"));
    ASSERT_TRUE(peer.send("[nextimg]"));
    ASSERT_TRUE(pumpUntil([&] { return !events.empty(); }, 5s));
    // The extra pumping shows that no second event, holding the later message or nothing at all,
    // came after the joined 20-byte arrival.
    pumpFor(100ms);
    EXPECT_EQ(events, std::vector<std::string>{"[nexttitle][nextimg]"});
}

TEST_F(WindowsLinkEvents, ALargeReplyArrivesWholeAndInOrder) {
    // i % 251 repeats every 251 bytes, and no power-of-two buffer size is a multiple of that, so a
    // piece lost or repeated at a buffer boundary shifts the pattern and fails the comparison.
    std::string reply(300000, '\0');
    for (std::size_t i = 0; i < reply.size(); ++i) {
        reply[i] = static_cast<char>(i % 251);
    }
    ASSERT_TRUE(peer.send(reply));
    std::string joined;
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The join is rebuilt on each check because events grows between checks; >= ends the
            // wait even if extra bytes came, and the comparison below then fails.
            joined.clear();
            for (const std::string& e : events) {
                joined += e;
            }
            return joined.size() >= reply.size();
        },
        10s));
    // EXPECT_TRUE on == keeps a failure from printing both 300000-byte strings.
    EXPECT_TRUE(joined == reply);
    for (const std::string& e : events) {
        EXPECT_FALSE(e.empty());
    }
}

TEST_F(WindowsLinkEvents, ThePeersCloseComesOnceAfterItsLastBytes) {
    // Two rounds: an orderly close, then a reset on a fresh connection that reuses the same link
    // and listener.
    for (const bool reset : {false, true}) {
        if (reset) {
            events.clear();
            ASSERT_TRUE(link->connectTo(Text("127.0.0.1"), server.port()));
            peer = server.accept(2s);
            ASSERT_TRUE(peer.valid());
        }
        ASSERT_TRUE(peer.send("bye"));
        // "bye" must arrive before the peer ends the connection, so the expected order of events
        // is fixed.
        ASSERT_TRUE(pumpUntil([&] { return !events.empty(); }, 5s));
        if (reset) {
            peer.reset();
        } else {
            peer.close();
        }
        // events.back() is only read after the wait above made events non-empty.
        ASSERT_TRUE(pumpUntil([&] { return events.back() == closed; }, 5s))
            << (reset ? "reset" : "close");
        pumpFor(200ms);
        // Exactly one arrival and one close, even after 200 ms more of pumping, for close and
        // reset alike.
        EXPECT_EQ(events, (std::vector<std::string>{"bye", closed})) << (reset ? "reset" : "close");
        // The link keeps its socket: a later send raises no event.
        link->sendBytes(ByteBuffer::fromString("late"));
        pumpFor(100ms);
        EXPECT_EQ(events.size(), 2U);
        EXPECT_TRUE(link->connected());
    }
}

// Connecting elsewhere closes the first peer's connection, and destroying the link closes the
// second, with no disconnect event either time; only "new" is recorded.
TEST_F(WindowsLinkEvents, ReconnectingOrDestroyingEndsTheOldConnectionSilently) {
    LoopbackListener other;
    ASSERT_TRUE(link->connectTo(Text("127.0.0.1"), other.port()));
    LoopbackPeer newPeer = other.accept(2s);
    ASSERT_TRUE(newPeer.valid());
    EXPECT_TRUE(peer.seesClose(2s));
    ASSERT_TRUE(newPeer.send("new"));
    ASSERT_TRUE(pumpUntil([&] { return !events.empty(); }, 5s));
    // After this, link is empty, so pumpFor checks that no handler runs once the link is gone.
    link.reset();
    EXPECT_TRUE(newPeer.seesClose(2s));
    pumpFor(100ms);
    EXPECT_EQ(events, std::vector<std::string>{"new"});
}

TEST_F(WindowsLinkEvents, AFailedReconnectLeavesNoConnection) {
    // The failed connect still drops the old connection: connected() is false, sends fail and the
    // old peer sees a close, all without a disconnect event.
    EXPECT_FALSE(link->connectTo(Text("127.0.0.1"), LoopbackListener::unusedPort()));
    EXPECT_FALSE(link->connected());
    EXPECT_FALSE(link->sendBytes(ByteBuffer::fromString("x")));
    EXPECT_TRUE(peer.seesClose(2s));
    pumpFor(100ms);
    EXPECT_TRUE(events.empty());
}

TEST_F(WindowsLinkEvents, ArrivalBytesAreTheBatchOnlyInsideItsHandler) {
    std::vector<std::string> seen;
    link->setDataArrivalHandler([&] {
        seen.emplace_back(link->arrivalBytes().asStringView());
        seen.emplace_back(link->arrivalBytes().asStringView());
    });
    // Outside a handler arrivalBytes is empty, both before the first arrival and after the handler
    // returns; inside it, reading twice gives the same batch.
    EXPECT_TRUE(link->arrivalBytes().empty());
    ASSERT_TRUE(peer.send("[nextimg]"));
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }, 5s));
    EXPECT_EQ(seen, (std::vector<std::string>{"[nextimg]", "[nextimg]"}));
    EXPECT_TRUE(link->arrivalBytes().empty());
}

TEST_F(WindowsLinkEvents, ArrivalsRunInsideAHandlerThatLetsEventsRun) {
    std::vector<std::string> order;
    std::string outerAfterInner;
    link->setDataArrivalHandler([&] {
        const std::string mine(link->arrivalBytes().asStringView());
        order.push_back(mine);
        if (mine == "first") {
            EXPECT_TRUE(peer.send("second"));
            // Pumping here lets the arrival of "second" run nested inside the handler for "first";
            // afterwards arrivalBytes must give the outer batch, "first", again.
            pumpUntil([&] { return order.size() == 2; }, 5s);
            outerAfterInner = std::string(link->arrivalBytes().asStringView());
        }
    });
    ASSERT_TRUE(peer.send("first"));
    // outerAfterInner is set only once the inner arrival has returned; the 10 s covers the
    // handler's own 5 s wait.
    ASSERT_TRUE(pumpUntil([&] { return !outerAfterInner.empty(); }, 10s));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(outerAfterInner, "first");
}

} // namespace
} // namespace zanvik
