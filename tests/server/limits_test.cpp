// Each limit tripped once against a server run with tiny limits: the offending client is
// disconnected, nothing it sent is stored, and the server goes on answering everyone else.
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
    limits.maxBufferedBytes = 4096;
    return limits;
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
};

TEST(Limits, EachLimitDisconnectsStoresNothingAndServesOthers) {
    const Row rows[] = {
        {"picture larger than the limit",
         [](std::uint16_t port) { return uploadIsRefused(port, "big", jpegOfSize(6001)); }},
        {"picture with too many pixels",
         [](std::uint16_t port) { return uploadIsRefused(port, "wide", makeJpeg(65, 64, 30)); }},
        {"picture holding a server tag's text",
         [](std::uint16_t port) {
             std::string picture = jpegOfSize(2500);
             picture.replace(2000, 14, "[/nextimgdata]");
             return uploadIsRefused(port, "tagged", picture);
         }},
        {"picture that is not a JPEG",
         [](std::uint16_t port) { return uploadIsRefused(port, "text", std::string(2500, 'x')); }},
        {"more bytes at once than may be buffered",
         [](std::uint16_t port) {
             TestClient client(port);
             client.send("[title]ok");
             client.receive();
             client.send("[img]");
             client.receive();
             client.send(std::string(4097, 'x'));
             return client.closedByServer(5s);
         }},
        {"a message the server does not know",
         [](std::uint16_t port) {
             TestClient client(port);
             client.send("GET / HTTP/1.0\r\n\r\n");
             return client.closedByServer(5s);
         }},
        {"idle in the middle of an upload",
         [](std::uint16_t port) {
             TestClient client(port);
             client.send("[title]idle");
             client.receive();
             client.send("[img]");
             client.receive();
             client.send(jpegOfSize(900).substr(0, 500));
             client.receive();
             return client.closedByServer(5s); // the time-out is 400 ms
         }},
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
         }},
    };
    for (const auto& row : rows) {
        RunningServer server(tinyLimits());
        EXPECT_TRUE(row.tripsLimit(server.port())) << row.name;
        std::this_thread::sleep_for(50ms); // let the server see the closes of that row
        TestClient other(server.port());
        EXPECT_EQ(other.titleList(), "[reqimgtitle]") << row.name << ": nothing stored, served";
        const std::string picture = jpegOfSize(1200);
        EXPECT_TRUE(other.upload("fine", picture)) << row.name;
        EXPECT_EQ(other.titleList(), "[reqimgtitle]fine") << row.name;
    }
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
    std::this_thread::sleep_for(100ms); // let the server see the close
    TestClient fourth(server.port());
    EXPECT_EQ(fourth.titleList(), "[reqimgtitle]");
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
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(TestClient(server.port()).titleList(), "[reqimgtitle]holder");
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
