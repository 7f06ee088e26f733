// Each limit tripped once against a server run with tiny limits: the offending client is
// disconnected for that limit (its log line says why), nothing it sent is stored, and the server
// goes on answering everyone else.
#include "capturedlog.h"
#include "serverfixture.h"
#include "testclient.h"
#include "testpictures.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace zanvik::server::testing {
namespace {

using namespace std::chrono_literals;

Limits tinyLimits() {
    Limits limits;
    limits.maxPictureBytes = 5000;
    limits.maxTitleBytes = 8;
    limits.maxPicturePixels = 64 * 64;
    limits.maxConnections = 4;
    limits.idleTimeout = 400ms;
    limits.stallTimeout = 300ms;
    limits.maxBufferedBytes = 4096;
    return limits;
}

// A title list from a new client, asked again until the server takes the connection (one
// refused while the server has not yet seen an earlier client's close); empty when it never did.
std::string titleListOnceServed(std::uint16_t port) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::string list;
    while (list.empty() && std::chrono::steady_clock::now() < deadline) {
        list = TestClient(port).titleList();
        if (list.empty()) {
            std::this_thread::sleep_for(10ms);
        }
    }
    return list;
}

// Uploads the title and picture step by step; gives whether the server closed on the client
// at some point (the exchange stops there).
bool uploadIsRefused(std::uint16_t port, const std::string& title, const std::string& picture) {
    TestClient client(port);
    client.upload(title, picture);
    return client.closedByServer(5s);
}

struct Row {
    const char* name;
    std::function<bool(std::uint16_t port)> tripsLimit; // true when the server disconnected
    const char* reason;                                 // what its log line says
};

TEST(Limits, EachLimitDisconnectsStoresNothingAndServesOthers) {
    const Row rows[] = {
        {"picture larger than the limit",
         [](std::uint16_t port) { return uploadIsRefused(port, "big", jpegOfSize(6001)); },
         "closed: refused: upload \"big\": picture larger than 5000 bytes"},
        {"picture with too many pixels",
         [](std::uint16_t port) { return uploadIsRefused(port, "wide", makeJpeg(65, 64, 30)); },
         "has 65 x 64 pixels, more than 4096"},
        {"picture holding a server tag's text",
         [](std::uint16_t port) {
             std::string picture = jpegOfSize(2500);
             picture.replace(2000, 14, "[/nextimgdata]");
             return uploadIsRefused(port, "tagged", picture);
         },
         "closed: refused: upload \"tagged\" of 2500 bytes holds the text of a server tag"},
        {"picture that is not a JPEG",
         [](std::uint16_t port) { return uploadIsRefused(port, "text", std::string(2500, 'x')); },
         "closed: refused: upload \"text\" of 2500 bytes is not a JPEG"},
        {"more bytes at once than may be buffered",
         [](std::uint16_t port) {
             TestClient client(port);
             client.send("[title]ok");
             client.receive();
             client.send("[img]");
             client.receive();
             client.send(std::string(4097, 'x'));
             return client.closedByServer(5s);
         },
         "closed: refused: more than 4096 bytes buffered without a whole message"},
        {"a message the server does not know",
         [](std::uint16_t port) {
             TestClient client(port);
             client.send("GET / HTTP/1.0\r\n\r\n");
             return client.closedByServer(5s);
         },
         "closed: refused: unknown message"},
        {"stalled in the middle of an upload",
         [](std::uint16_t port) {
             TestClient client(port);
             client.send("[title]idle");
             client.receive();
             client.send("[img]");
             client.receive();
             client.send(jpegOfSize(900).substr(0, 500));
             client.receive();
             return client.closedByServer(5s); // the time-out is 300 ms
         },
         "closed: refused: stalled for 300 ms in the middle of an exchange"},
        {"stalled in the middle of a message",
         [](std::uint16_t port) {
             TestClient client(port);
             client.send("[reqimgti");
             return client.closedByServer(5s);
         },
         "closed: refused: stalled for 300 ms in the middle of an exchange"},
        {"many requests in one read",
         [](std::uint16_t port) {
             TestClient client(port);
             std::string requests;
             for (int i = 0; i < 17; ++i) {
                 requests += "[reqimgtitle]";
             }
             client.send(requests);
             return client.closedByServer(5s);
         },
         "closed: refused: more than 16 requests in one read"},
        {"more connections than allowed",
         [](std::uint16_t port) {
             std::vector<std::unique_ptr<TestClient>> open;
             for (int i = 0; i < 4; ++i) {
                 open.push_back(std::make_unique<TestClient>(port));
                 open.back()->titleList(); // served, so counted by the server
             }
             TestClient extra(port);
             const bool refused = extra.closedByServer(5s);
             open.clear(); // the others leave: the server serves the next client again
             return refused;
         },
         "refused: more than 4 connections"},
    };
    for (const auto& row : rows) {
        CapturedLog log;
        RunningServer server(tinyLimits());
        EXPECT_TRUE(row.tripsLimit(server.port())) << row.name;
        EXPECT_TRUE(log.waitFor(row.reason))
            << row.name << ": no log line \"" << row.reason << "\" in\n"
            << log.text();
        EXPECT_EQ(log.count("refused"), 1) << row.name << ": refused once, for that reason";
        EXPECT_EQ(titleListOnceServed(server.port()), "[reqimgtitle]")
            << row.name << ": nothing stored, served";
        TestClient other(server.port());
        const std::string picture = jpegOfSize(1200);
        EXPECT_TRUE(other.upload("fine", picture)) << row.name;
        EXPECT_EQ(other.titleList(), "[reqimgtitle]fine") << row.name;
    }
}

// What one client address may take of what every client shares: beyond its share it is
// refused for that reason, while a client from another address is served as before.
TEST(Limits, SharesAreCountedPerAddress) {
    const std::string picture = jpegOfSize(1200);
    const struct {
        const char* name;
        std::function<void(Limits&)> limit;
        // Runs the scenario from address "127.0.0.5"; true when the server refused it.
        std::function<bool(std::uint16_t port)> tripsShare;
        const char* reason;
    } rows[] = {
        {"uploads in progress",
         [](Limits& limits) { limits.maxUploadBytesInProgressPerAddress = 5000; },
         [](std::uint16_t port) {
             const std::string big = jpegOfSize(4000);
             TestClient holder(port, "127.0.0.5");
             holder.send("[title]holder");
             holder.receive();
             holder.send("[img]");
             holder.receive();
             holder.send(big.substr(0, 2000));
             holder.receive();
             holder.send(big.substr(2000, 2000));
             holder.receive(); // holds 4000 bytes
             TestClient second(port, "127.0.0.5");
             second.upload("second", big);
             return second.closedByServer(5s);
         },
         "closed: refused: upload \"second\": more than 5000 bytes in the uploads in progress "
         "from 127.0.0.5"},
        {"stored pictures per hour", [](Limits& limits) { limits.maxStoredPerAddressPerHour = 2; },
         [&](std::uint16_t port) {
             TestClient client(port, "127.0.0.5");
             client.upload("one", picture);
             client.upload("two", picture);
             client.upload("three", picture);
             return client.closedByServer(5s);
         },
         "more than 2 pictures stored from 127.0.0.5 in an hour"},
        {"stored bytes per hour",
         [](Limits& limits) { limits.maxStoredBytesPerAddressPerHour = 3000; },
         [&](std::uint16_t port) {
             TestClient client(port, "127.0.0.5");
             client.upload("one", picture);
             client.upload("two", picture);
             client.upload("three", picture);
             return client.closedByServer(5s);
         },
         "more than 3000 bytes stored from 127.0.0.5 in an hour"},
        {"downloads held", [](Limits& limits) { limits.maxDownloadBytesHeldPerAddress = 2000; },
         [&](std::uint16_t port) {
             TestClient(port, "127.0.0.6").upload("held", picture);
             TestClient first(port, "127.0.0.5");
             first.send("[reqimgdata]held[nextimgdata]");
             first.receive(); // its first part: the download holds the picture
             TestClient second(port, "127.0.0.5");
             second.send("[reqimgdata]held[nextimgdata]");
             return second.closedByServer(5s);
         },
         "more than 2000 bytes held by the downloads from 127.0.0.5"},
    };
    for (const auto& row : rows) {
        Limits limits = tinyLimits();
        row.limit(limits);
        CapturedLog log;
        RunningServer server(limits);
        EXPECT_TRUE(row.tripsShare(server.port())) << row.name;
        EXPECT_TRUE(log.waitFor(row.reason))
            << row.name << ": no log line \"" << row.reason << "\" in\n"
            << log.text();
        TestClient other(server.port(), "127.0.0.7");
        EXPECT_TRUE(other.upload("other", picture)) << row.name;
        EXPECT_FALSE(other.closedByServer(300ms)) << row.name << ": another address is served";
        EXPECT_TRUE(TestClient(server.port(), "127.0.0.7").download("other") == picture)
            << row.name;
    }
}

// A title asked for in vain is retired only within its address's rate: beyond it the answer is
// the same, and a later upload under that title keeps it.
TEST(Limits, RetiringIsRatedPerAddress) {
    Limits limits = tinyLimits();
    limits.maxRetiresPerAddressPerHour = 1;
    RunningServer server(limits);
    TestClient asker(server.port(), "127.0.0.5");
    for (const char* title : {"first", "second"}) {
        ASSERT_TRUE(asker.send(std::string("[reqimgdata]") + title + "[nextimgdata]"));
        ASSERT_EQ(asker.receive(), "[/nextimgdata]") << title;
    }
    const std::string picture = jpegOfSize(1200);
    TestClient uploader(server.port(), "127.0.0.6");
    ASSERT_TRUE(uploader.upload("first", picture));
    ASSERT_TRUE(uploader.upload("second", picture));
    std::string list;
    for (int polls = 0; polls < 500 && list.find("first") == std::string::npos; ++polls) {
        std::this_thread::sleep_for(10ms); // stored once its check has passed
        list = uploader.titleList();
    }
    EXPECT_EQ(list, "[reqimgtitle]second,first(2)") << "\"first\" retired, \"second\" not";
}

// An exchange left half-done is closed after the stall time-out; a connection with nothing
// half-sent stays for the (much longer) idle time-out.
TEST(Limits, OnlyAHalfDoneExchangeStalls) {
    Limits limits = tinyLimits();
    limits.idleTimeout = 20s;
    limits.stallTimeout = 300ms;
    RunningServer server(limits);
    TestClient idle(server.port());
    ASSERT_EQ(idle.titleList(), "[reqimgtitle]");
    TestClient stalled(server.port());
    ASSERT_TRUE(stalled.send("[title]half"));
    ASSERT_EQ(stalled.receive(), "[nexttitle]");
    EXPECT_TRUE(stalled.closedByServer(5s));
    EXPECT_TRUE(idle.silentFor(1s)) << "the idle connection is still open";
    EXPECT_EQ(idle.titleList(), "[reqimgtitle]");
}

// A title is never a reason to lose a picture: what breaks the title rule is replaced, a title
// too long is cut at a character's end, and a taken one gets a suffix.
TEST(Limits, TitlesAreStoredInTheirStorableFormsNotRefused) {
    const struct {
        std::string offered;
        std::string listed;
    } rows[] = {
        {"ninebytes", "ninebyte"},
        {"a,b", "a\xa3\xac"
                "b"},
        {"\xc4", "\xa3\xbf"},
        {"../x", "\xa3\xae\xa3\xae\xa3\xaf"
                 "x"},
        {"", "\xce\xb4\xc3\xfc\xc3\xfb"},
        {"ninebytes", "nineb(2)"},
    };
    RunningServer server(tinyLimits());
    TestClient client(server.port());
    const std::string picture = jpegOfSize(1200);
    for (const auto& row : rows) {
        ASSERT_TRUE(client.upload(row.offered, picture)) << row.offered;
        const std::string list = client.titleList() + ",";
        EXPECT_EQ(list.substr(0, 13 + row.listed.size() + 1), "[reqimgtitle]" + row.listed + ",")
            << row.offered << " is listed first as " << row.listed;
        EXPECT_TRUE(TestClient(server.port()).download(row.listed) == picture) << row.listed;
    }
}

// One address cannot take every connection: beyond its share it is refused, and served again
// once one of its connections has gone.
TEST(Limits, ConnectionsFromOneAddressAreCapped) {
    Limits limits = tinyLimits();
    limits.maxConnectionsPerAddress = 2;
    RunningServer server(limits);
    auto first = std::make_unique<TestClient>(server.port());
    TestClient second(server.port());
    ASSERT_EQ(first->titleList(), "[reqimgtitle]");
    ASSERT_EQ(second.titleList(), "[reqimgtitle]");
    TestClient third(server.port());
    EXPECT_TRUE(third.closedByServer(5s));
    first.reset();
    EXPECT_EQ(titleListOnceServed(server.port()), "[reqimgtitle]");
}

// Two uploads that together hold more than the budget: the one that passes it is refused, the
// other is stored.
TEST(Limits, BytesOfAllUploadsInProgressAreCapped) {
    Limits limits = tinyLimits();
    limits.maxUploadBytesInProgress = 5000;
    RunningServer server(limits);
    const std::string picture = jpegOfSize(4000);
    TestClient holder(server.port());
    ASSERT_TRUE(holder.send("[title]holder"));
    ASSERT_EQ(holder.receive(), "[nexttitle]");
    ASSERT_TRUE(holder.send("[img]"));
    ASSERT_EQ(holder.receive(), "[nextimg]");
    ASSERT_TRUE(holder.send(picture.substr(0, 2000)));
    ASSERT_EQ(holder.receive(), "[nextimg]");
    ASSERT_TRUE(holder.send(picture.substr(2000, 2000)));
    ASSERT_EQ(holder.receive(), "[nextimg]"); // holds 4000 bytes now
    TestClient other(server.port());
    other.upload("other", picture);
    EXPECT_TRUE(other.closedByServer(5s)) << "4000 + 4000 bytes pass the budget of 5000";
    ASSERT_TRUE(holder.send("[/img]"));
    std::string list;
    for (int polls = 0; polls < 500 && list != "[reqimgtitle]holder"; ++polls) {
        std::this_thread::sleep_for(10ms); // stored once its check has passed
        list = TestClient(server.port()).titleList();
    }
    EXPECT_EQ(list, "[reqimgtitle]holder");
    EXPECT_TRUE(TestClient(server.port()).upload("after", picture)) << "the budget came back";
}

// The content check of a large upload runs beside the event loop: while it runs, another
// client is answered, and the picture is listed only once the check has passed.
TEST(Limits, ContentCheckDoesNotHoldUpOtherClients) {
    Limits limits;
    limits.maxPictureBytes = 64 * 1024 * 1024;
    limits.maxUploadBytesInProgressPerAddress = limits.maxPictureBytes + 4096;
    RunningServer server(limits);
    const std::string picture = makeJpeg(7000, 7000, 95); // 49 megapixels
    TestClient uploader(server.port());
    ASSERT_TRUE(uploader.upload("huge", picture));
    TestClient other(server.port());
    const auto asked = std::chrono::steady_clock::now();
    const std::string list = other.titleList();
    const auto answeredIn = std::chrono::steady_clock::now() - asked;
    bool listed = list.find("huge") != std::string::npos;
    for (int i = 0; i < 300 && !listed; ++i) {
        std::this_thread::sleep_for(100ms);
        listed = other.titleList().find("huge") != std::string::npos;
    }
    EXPECT_TRUE(listed) << "stored once checked";
    EXPECT_EQ(list, "[reqimgtitle]") << "answered before the check of a 49-megapixel picture ended";
    std::printf("title list answered in %.1f ms while a 49-megapixel check ran\n",
                std::chrono::duration<double, std::milli>(answeredIn).count());
}

TEST(Limits, IdleConnectionIsClosedButABusyOneIsNot) {
    Limits limits = tinyLimits();
    RunningServer server(limits);
    TestClient idle(server.port());
    TestClient busy(server.port());
    for (int i = 0; i < 6; ++i) { // 6 × 150 ms: well past the 400 ms time-out
        std::this_thread::sleep_for(150ms);
        ASSERT_EQ(busy.titleList(), "[reqimgtitle]");
    }
    EXPECT_TRUE(idle.closedByServer(2s));
}

} // namespace
} // namespace zanvik::server::testing
