/*
 * Checks how ImageServerLink reports a connection to a scripted loopback server: which
 * data-arrival and disconnected events fire, in what order, and with which bytes. The fixture
 * installs both handlers before connecting and records each arrival's bytes, or a closed marker,
 * in one list. Each test then drives the server's end and pumps the event loop until the expected
 * events appear. A short pumpFor after each pumpUntil gives any extra or late event time to show
 * up, so the exact comparisons also catch duplicates. Several cases replace a handler so it can
 * destroy, reconnect or re-enter the link from inside its own callback.
 */
#include "link/imageserverlink.h"
#include "tests/link/eventpump.h"
#include "tests/link/linkconnection.h"
#include "tests/support/loopbacklistener.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zanvik {
namespace {

using namespace std::chrono_literals;
using testing::connectAndAccept;
using testing::LoopbackListener;
using testing::LoopbackPeer;
using testing::pumpFor;
using testing::pumpUntil;

// A link connected to a scripted server on loopback, recording the events in their order:
// each arrival's bytes, and "<closed>" for a disconnected event.
class LinkEvents : public ::testing::Test {
protected:
    void SetUp() override {
        link = std::make_unique<ImageServerLink>();
        // The bytes are copied at once, because arrivalBytes is empty again once the handler has
        // returned.
        link->setDataArrivalHandler(
            [this] { events.emplace_back(link->arrivalBytes().asStringView()); });
        link->setDisconnectedHandler([this] { events.emplace_back(closed); });
        peer = connectAndAccept(*link, server);
        ASSERT_TRUE(peer.valid());
    }

    // Concatenates the arrivals without the closed markers, for cases where the data may be split
    // over any number of events.
    std::string joinedArrivals() const {
        std::string all;
        for (const std::string& e : events) {
            all += e == closed ? "" : e;
        }
        return all;
    }

    static inline const std::string closed = "<closed>";
    LoopbackListener server;
    LoopbackPeer peer;
    std::unique_ptr<ImageServerLink> link;
    std::vector<std::string> events;
};

// Bytes that one read finds waiting are reported as a single event, whatever message boundaries
// the server meant.
TEST_F(LinkEvents, MessagesReadableTogetherArriveAsOne) {
    // Both are in the link's receive queue before its event loop runs.
    ASSERT_TRUE(peer.send("[nexttitle]"));
    ASSERT_TRUE(peer.send("[nextimg]"));
    ASSERT_TRUE(pumpUntil([&] { return !events.empty(); }, 2s));
    // pumpUntil stops at the first event; the extra 50ms would let a second one appear, so the
    // comparison shows there was only one.
    pumpFor(50ms);
    EXPECT_EQ(events, std::vector<std::string>{"[nexttitle][nextimg]"});
}

TEST_F(LinkEvents, MessageInPiecesArrivesAsSeveralNoneEmpty) {
    const std::vector<std::string> pieces = {"[reqimgtitle]a", ",b", ",c"};
    for (const std::string& piece : pieces) {
        ASSERT_TRUE(peer.send(piece));
        // This count is taken before pumping, so growth means this piece's own event. Each piece
        // is therefore read alone, and the list must equal the pieces with no empty event between
        // them.
        const std::size_t before = events.size();
        ASSERT_TRUE(pumpUntil([&] { return events.size() > before; }, 2s));
    }
    pumpFor(50ms);
    EXPECT_EQ(events, pieces);
}

TEST_F(LinkEvents, LargeArrivalKeepsEveryByteInOrder) {
    std::string picture(300000, '\0');
    for (std::size_t i = 0; i < picture.size(); ++i) {
        // The bytes depend on their position, e.g. i = 256 gives 7936 ^ 1 = 7937, stored as 1, and
        // i = 0 gives a zero byte. Lost, reordered or cut-off data therefore changes the result.
        picture[i] = static_cast<char>((i * 31) ^ (i >> 8));
    }
    ASSERT_TRUE(peer.send(picture));
    ASSERT_TRUE(pumpUntil([&] { return joinedArrivals().size() >= picture.size(); }, 5s));
    EXPECT_EQ(joinedArrivals(), picture);
    for (const std::string& e : events) {
        EXPECT_FALSE(e.empty());
    }
}

// Replaces the fixture's handler and reads arrivalBytes twice per call, to show the view does not
// change within one delivery.
TEST_F(LinkEvents, ArrivalBytesAreStableInsideAndEmptyOutsideTheHandler) {
    std::vector<std::string> firstCalls;
    std::vector<std::string> secondCalls;
    link->setDataArrivalHandler([&] {
        firstCalls.emplace_back(link->arrivalBytes().asStringView());
        secondCalls.emplace_back(link->arrivalBytes().asStringView());
    });
    EXPECT_TRUE(link->arrivalBytes().empty());
    // The explicit length keeps the embedded zero byte, so cutting the data at a zero would show.
    ASSERT_TRUE(peer.send(std::string("pic\0ture", 8)));
    ASSERT_TRUE(pumpUntil([&] { return !firstCalls.empty(); }, 2s));
    EXPECT_EQ(firstCalls, std::vector<std::string>{std::string("pic\0ture", 8)});
    EXPECT_EQ(secondCalls, firstCalls);
    EXPECT_TRUE(link->arrivalBytes().empty());
}

// Data and close are sent back to back; the data must still come first, followed by a single
// closed event.
TEST_F(LinkEvents, ServerCloseAfterDataGivesTheDataThenOneDisconnect) {
    ASSERT_TRUE(peer.send("[/nextimgdata]"));
    peer.close();
    ASSERT_TRUE(pumpUntil([&] { return events.size() >= 2; }, 2s));
    pumpFor(100ms);
    EXPECT_EQ(events, (std::vector<std::string>{"[/nextimgdata]", closed}));

    // The socket stays; a send on it raises no event and the flag stays set.
    EXPECT_TRUE(link->connected());
    // The result is not checked here; only that no further event follows.
    link->sendBytes(ByteBuffer::fromString("[nextimgdata]"));
    pumpFor(100ms);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(LinkEvents, ServerResetGivesOneDisconnect) {
    peer.reset();
    ASSERT_TRUE(pumpUntil([&] { return !events.empty(); }, 2s));
    pumpFor(100ms);
    EXPECT_EQ(events, std::vector<std::string>{closed});
}

TEST_F(LinkEvents, OwnerMayDestroyTheLinkInsideEitherHandler) {
    link->setDataArrivalHandler([&] {
        events.emplace_back(link->arrivalBytes().asStringView());
        // The link is destroyed while its own handler runs. The close read in the same batch must
        // then raise nothing, so the fixture's disconnected handler adds no marker.
        link.reset();
    });
    ASSERT_TRUE(peer.send("bye"));
    peer.close(); // the close is read in the same batch as the data
    ASSERT_TRUE(pumpUntil([&] { return link == nullptr; }, 2s));
    pumpFor(100ms);
    EXPECT_EQ(events, std::vector<std::string>{"bye"});

    // And inside the disconnected handler.
    link = std::make_unique<ImageServerLink>();
    // This link has none of the fixture's handlers and connects to the same listener.
    int disconnects = 0;
    link->setDisconnectedHandler([&] {
        ++disconnects;
        link.reset();
    });
    LoopbackPeer second = connectAndAccept(*link, server);
    ASSERT_TRUE(second.valid());
    second.close();
    ASSERT_TRUE(pumpUntil([&] { return link == nullptr; }, 2s));
    pumpFor(100ms);
    EXPECT_EQ(disconnects, 1);
}

TEST_F(LinkEvents, ReconnectInsideAHandlerDropsTheOldConnectionsEvents) {
    LoopbackListener other;
    bool reconnected = false;
    link->setDataArrivalHandler([&] {
        events.emplace_back(link->arrivalBytes().asStringView());
        // Only the first arrival reconnects; the handler runs again for the new connection's data.
        if (!reconnected) {
            reconnected = link->connectTo(Text("127.0.0.1"), other.port());
        }
    });
    ASSERT_TRUE(peer.send("old"));
    peer.close(); // read together with "old": the old connection's close must not be reported
    ASSERT_TRUE(pumpUntil([&] { return reconnected; }, 2s));
    LoopbackPeer newPeer = other.accept(2s);
    ASSERT_TRUE(newPeer.valid());
    ASSERT_TRUE(newPeer.send("new"));
    ASSERT_TRUE(pumpUntil([&] { return events.size() >= 2; }, 2s));
    pumpFor(100ms);
    EXPECT_EQ(events, (std::vector<std::string>{"old", "new"}));
}

TEST_F(LinkEvents, ArrivalsRunInsideANestedLoopOfAHandler) {
    // The first arrival's handler opens a nested loop (as a modal window does) that waits for the
    // second arrival; afterwards the outer handler still sees its own bytes.
    std::string outerAfterNested;
    bool nestedDone = false;
    link->setDataArrivalHandler([&] {
        const std::string mine(link->arrivalBytes().asStringView());
        events.push_back(mine);
        // Any arrival other than the first is the one delivered inside the nested loop.
        if (mine != "first") {
            nestedDone = true;
            return;
        }
        QEventLoop nested;
        // giveUp bounds the nested loop at 2s. poll checks the flag every millisecond, because the
        // flag is set by a re-entrant call of this same handler.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &nested, &QEventLoop::quit);
        giveUp.start(2000);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &nested, [&] {
            if (nestedDone) {
                nested.quit();
            }
        });
        poll.start(1);
        EXPECT_TRUE(peer.send("second"));
        nested.exec();
        // The nested delivery saw "second"; this call must see its own bytes again now.
        outerAfterNested = std::string(link->arrivalBytes().asStringView());
    });
    ASSERT_TRUE(peer.send("first"));
    ASSERT_TRUE(pumpUntil([&] { return !outerAfterNested.empty(); }, 5s));
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(outerAfterNested, "first");
}

TEST_F(LinkEvents, ArrivalsRunInsideProcessEventsOfAHandler) {
    bool inside = false;
    std::vector<bool> deliveredInside;
    link->setDataArrivalHandler([&] {
        deliveredInside.push_back(inside);
        // Only the first call pumps; the second records that it ran while the first was still
        // inside its pump.
        if (deliveredInside.size() == 1) {
            inside = true;
            EXPECT_TRUE(peer.send("more"));
            pumpUntil([&] { return deliveredInside.size() == 2; }, 2s);
            inside = false;
        }
    });
    ASSERT_TRUE(peer.send("start"));
    ASSERT_TRUE(pumpUntil([&] { return deliveredInside.size() == 2; }, 5s));
    EXPECT_EQ(deliveredInside, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace zanvik
