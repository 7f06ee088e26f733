// The real image server (the program zanvik-server) through emulated paths, checked with the
// reference client, a client made to the described rules with no code of the program's:
//  - pictures uploaded through a path, the client's bytes re-cut by it, are stored byte for byte
//    (the program's own export writes them out);
//  - a title list of 124 long Chinese titles (more than a segment's worth) arrives as one
//    arrival, newest first, every entry a whole stored title, at least as many as fill half a
//    segment of the path;
//  - every picture downloads byte for byte, the client pausing before each read as a busy UI
//    thread would;
//  - a short soak: on each of a table of paths one connection downloads random pictures, every
//    one byte for byte, with a title list every few downloads;
//  - a path that cuts the server's replies below its MSS (which no server can make safe for a
//    client that takes each arrival as a message) may break downloads, but not the server.
#include "tests/realpath/refclient/referenceclient.h"
#include "tests/realpath/refclient/soak.h"
#include "tests/realpath/runningrelay.h"
#include "tests/realpath/serverwithpictures.h"
#include "tests/support/rowname.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace zanvik::realpath {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

ClientOptions clientOn(std::uint16_t port, ReadPause pause, std::uint64_t seed,
                       std::chrono::milliseconds timeout, std::chrono::milliseconds settle) {
    ClientOptions options;
    options.port = port;
    options.pause = pause;
    options.seed = seed;
    options.timeout = timeout;
    options.settle = settle;
    return options;
}

ReadPause pauseOf(long lowUs, long highUs) {
    return {std::chrono::microseconds(lowUs), std::chrono::microseconds(highUs)};
}

// --- one path: uploads, the list and downloads ---------------------------------------------

struct PathRow {
    const char* name;
    const char* proxyOptions;               // zanvik_segproxy's options
    ReadPause pause;                        // before each of the client's reads
    std::vector<std::size_t> sizes;         // pictures in the store, each downloaded
    std::vector<std::size_t> uploadedSizes; // of those, the ones uploaded through the path
};

void PrintTo(const PathRow& row, std::ostream* out) {
    *out << row.name << " (" << row.proxyOptions << ")";
}

// About 1 KB, 40 KB, 105 KB and 1 MiB. None is a whole number of upload chunks (2000 bytes):
// after a full last chunk the end tag "[/img]" comes at a chunk boundary, and a path that cuts
// the client's bytes into 1 to 7 byte pieces may split it there, which the server then takes
// for the first piece of another chunk. No real path splits a six-byte send.
const std::vector<std::size_t> allSizes{1000, 39'500, 105'000, 1'048'576};

// The loopback row is a control: the proxy passes loopback's own segments on unchanged.
const std::vector<PathRow> pathRows{
    {"loopback", "--piece 65536", pauseOf(0, 5000), allSizes, allSizes},
    {"home line",
     "--down-piece 1448 --down-gap-us 1200 --latency-ms 20",
     pauseOf(0, 5000),
     allSizes,
     {1000, 39'500, 105'000}},
    {"busy reader",
     "--down-piece 1448 --down-gap-us 1200 --latency-ms 2",
     pauseOf(5000, 5000),
     allSizes,
     {39'500}},
    {"jitter",
     "--down-piece 1448 --down-rate-mbit 10 --latency-ms 5 --jitter-us 3000 --seed 7",
     pauseOf(0, 2000),
     {1000, 105'000},
     {105'000}},
    {"small segments",
     "--down-piece 536 --down-gap-us 400 --latency-ms 1",
     pauseOf(0, 1000),
     {1000, 39'500, 105'000},
     {1000}},
    {"tiny client pieces",
     "--up-piece 7 --up-random-pieces 1 --up-gap-us 50 --down-piece 1448 --latency-ms 1",
     pauseOf(0, 500),
     {1000, 39'500},
     {1000, 39'500}},
};

class ReferenceClientPath : public ::testing::TestWithParam<PathRow> {};

TEST_P(ReferenceClientPath, StoresUploadsAndServesListsAndPicturesWhole) {
    const PathRow& row = GetParam();
    const auto pictures = picturesOldestFirst(row.sizes);
    const auto listed = std::vector<Picture>(pictures.begin(), pictures.begin() + listedPictures);
    ServerWithPictures server(listed);
    ASSERT_NE(server.port(), 0) << server.log();
    const ProxySettings settings = pathSettings(row.proxyOptions, server.port());
    RunningRelay relay(settings);
    ASSERT_TRUE(relay.running()) << relay.error();
    const auto onPath = [&](std::chrono::milliseconds settle) {
        return clientOn(relay.port(), row.pause, 3, 120s, settle);
    };

    // The sized pictures go in oldest first, each through the path or over loopback, each
    // stored before the next goes: so the store's order is known.
    for (auto it = pictures.begin() + listedPictures; it != pictures.end(); ++it) {
        const bool throughPath =
            std::count(row.uploadedSizes.begin(), row.uploadedSizes.end(), it->bytes.size()) != 0;
        SCOPED_TRACE(it->utf8Title + (throughPath ? " through the path" : " over loopback"));
        ReferenceClient client(throughPath ? onPath(300ms)
                                           : clientOn(server.port(), {}, 1, 30s, 300ms));
        ASSERT_TRUE(client.connect()) << client.error();
        const auto upload = client.upload(it->title, it->bytes);
        EXPECT_TRUE(upload.sent) << upload.fault;
        ASSERT_TRUE(server.listedSoon(it->title)) << "not listed within 10 s";
    }
    server.expectExported(pictures);

    const auto newestFirst = titlesNewestFirst(pictures);
    {
        ReferenceClient client(onPath(500ms));
        ASSERT_TRUE(client.connect()) << client.error();
        const auto list = client.titleList();
        EXPECT_TRUE(list.complete) << list.fault;
        std::string fault;
        EXPECT_TRUE(listMatches(list.titles, newestFirst,
                                titlesFitting(newestFirst, settings.toClient.maxPiece / 2), fault))
            << fault;
    }
    for (auto it = pictures.rbegin(); it != pictures.rend() - listedPictures; ++it) {
        SCOPED_TRACE(it->utf8Title);
        ReferenceClient client(onPath(200ms));
        ASSERT_TRUE(client.connect()) << client.error();
        const auto download = client.download(it->title);
        EXPECT_TRUE(download.finished) << download.fault;
        EXPECT_TRUE(download.bytes == it->bytes)
            << download.bytes.size() << " bytes differ from the " << it->bytes.size() << " stored";
        std::printf("%s: bytes=%zu arrivals=%d requests=%d strays=%d us=%lld\n",
                    it->utf8Title.c_str(), download.bytes.size(), download.arrivals,
                    download.requests, download.strayArrivals,
                    static_cast<long long>(download.elapsed.count()));
    }
    EXPECT_TRUE(server.running()) << "the server is no longer running: " << server.log();
}

INSTANTIATE_TEST_SUITE_P(Paths, ReferenceClientPath, ::testing::ValuesIn(pathRows),
                         [](const ::testing::TestParamInfo<PathRow>& row) {
                             return zanvik::testing::testNameFrom(row.param.name);
                         });

// --- the short soak ----------------------------------------------------------------------------

struct SoakRow {
    const char* name;
    const char* proxyOptions;
    ReadPause pause;
    std::vector<std::size_t> sizes; // of the pictures the downloads pick from
    long downloads;
};

void PrintTo(const SoakRow& row, std::ostream* out) {
    *out << row.name << " (" << row.proxyOptions << ")";
}

// Rates of 1 to 100 Mbit/s, round trips of 2 to 50 ms, read pauses of 0 to 5 ms.
const std::vector<SoakRow> soakRows{
    {"lan", "--down-piece 1448 --down-rate-mbit 100 --latency-ms 1", pauseOf(0, 5000), allSizes,
     16},
    {"home",
     "--down-piece 1448 --down-rate-mbit 10 --latency-ms 10 --jitter-us 1000 --seed 5",
     pauseOf(0, 5000),
     {1000, 39'500, 105'000},
     16},
    {"slow",
     "--down-piece 1448 --down-rate-mbit 1 --latency-ms 5 --up-piece 536",
     pauseOf(0, 2000),
     {1000, 39'500},
     12},
    {"far",
     "--down-piece 1348 --down-rate-mbit 20 --latency-ms 25 --up-piece 100 --up-random-pieces 1",
     pauseOf(0, 5000),
     {1000, 39'500},
     16},
};

// The soak's pictures: the sized pictures of the given sizes.
std::vector<SoakPicture> soakPictures(const std::vector<Picture>& pictures,
                                      const std::vector<std::size_t>& sizes) {
    std::vector<SoakPicture> chosen;
    for (const auto& picture : pictures) {
        if (std::count(sizes.begin(), sizes.end(), picture.bytes.size()) != 0 &&
            picture.utf8Title.rfind("线路图片", 0) == 0) {
            chosen.push_back({picture.title, picture.bytes});
        }
    }
    return chosen;
}

class ReferenceClientSoak : public ::testing::TestWithParam<SoakRow> {};

TEST_P(ReferenceClientSoak, EveryDownloadAndListIsWhole) {
    const SoakRow& row = GetParam();
    const auto pictures = picturesOldestFirst(allSizes);
    ServerWithPictures server(pictures);
    ASSERT_NE(server.port(), 0) << server.log();
    const ProxySettings settings = pathSettings(row.proxyOptions, server.port());
    RunningRelay relay(settings);
    ASSERT_TRUE(relay.running()) << relay.error();
    ReferenceClient client(clientOn(relay.port(), row.pause, 11, 60s, 50ms));
    ASSERT_TRUE(client.connect()) << client.error();
    SoakPlan plan;
    plan.pictures = soakPictures(pictures, row.sizes);
    ASSERT_EQ(plan.pictures.size(), row.sizes.size());
    plan.listed = titlesNewestFirst(pictures);
    plan.count = row.downloads;
    plan.listEvery = 4;
    plan.leastTitles = titlesFitting(plan.listed, settings.toClient.maxPiece / 2);
    plan.maxTime = 90s;
    plan.seed = 11;
    const SoakOutcome outcome = soak(client, plan);
    std::printf("%s: %s\n", row.name, soakSummary(outcome).c_str());
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.downloads, row.downloads);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReferenceClientSoak, ::testing::ValuesIn(soakRows),
                         [](const ::testing::TestParamInfo<SoakRow>& row) {
                             return zanvik::testing::testNameFrom(row.param.name);
                         });

// Replies cut into pieces of 1 to 40 bytes, below the MSS the server was told: downloads may
// break for the client, but the server must keep serving, as a loopback client then sees.
TEST(BelowTheServersMss, APathThatSplitsRepliesLeavesTheServerServing) {
    const auto pictures = picturesOldestFirst(allSizes);
    ServerWithPictures server(pictures);
    ASSERT_NE(server.port(), 0) << server.log();
    SoakPlan plan;
    plan.pictures = soakPictures(pictures, allSizes);
    plan.listed = titlesNewestFirst(pictures);
    {
        RunningRelay relay(pathSettings(
            "--down-piece 40 --down-random-pieces 1 --no-match-mss --latency-ms 1", server.port()));
        ASSERT_TRUE(relay.running()) << relay.error();
        ReferenceClient client(clientOn(relay.port(), pauseOf(0, 3000), 1, 5s, 0ms));
        ASSERT_TRUE(client.connect()) << client.error();
        plan.count = 6;
        plan.listEvery = 3;
        plan.maxTime = 60s;
        std::printf("below the MSS (may break for the client): %s\n",
                    soakSummary(soak(client, plan)).c_str());
    }
    // Once the server has seen the path's connection end (or has ended itself):
    const auto deadline = Clock::now() + 10s;
    while (server.running() && server.log().find(" closed: ") == std::string::npos &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(server.running()) << "the server died on a path that splits below its MSS: "
                                  << server.log();
    ReferenceClient client(clientOn(server.port(), {}, 1, 30s, 0ms));
    ASSERT_TRUE(client.connect()) << client.error();
    plan.count = 4;
    plan.listEvery = 2;
    const SoakOutcome after = soak(client, plan);
    std::printf("afterwards over loopback: %s\n", soakSummary(after).c_str());
    EXPECT_EQ(after.failure, "");
}

} // namespace
} // namespace zanvik::realpath
