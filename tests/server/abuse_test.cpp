// Hostile clients against the server program as users run it (default limits, its own store),
// over loopback from several source addresses of 127.0.0.0/8. Each attack runs while a probe
// from another address asks for the title list every 100 ms and an honest client uploads and
// downloads. It passes when every probe was answered within the bound, every honest transfer
// came back byte for byte, the server's resident memory stayed below its bound, and the server
// still serves afterwards. Every loop is bounded in count and time.
#include "manyscans.h"
#include "serverprocess.h"
#include "testclient.h"
#include "testpictures.h"
#include "tests/support/rowname.h"
#include "tests/support/scratchfolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zanvik::server::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zanvik::testing::ScratchFolder;

#ifdef NDEBUG
// The release build, as users run it.
constexpr auto probeBound = 100ms;
#else
// The debug build runs under AddressSanitizer and UndefinedBehaviorSanitizer, several times
// slower at every step, on two cores shared with the attack itself.
constexpr auto probeBound = 1000ms;
#endif
// What the server may grow by over its idle size while an attack runs: the attacks below may
// make it hold up to 32 MiB of uploads from one address (their share), plus the sanitizers'
// bookkeeping in the debug build.
constexpr long rssGrowthBoundKiB = 128 * 1024;

constexpr auto probeEvery = 100ms;
constexpr int mostProbes = 1200;     // two minutes of probes at the most
constexpr int mostHonestRounds = 60; // within the store rate of one address
constexpr const char* probeAddress = "127.0.0.2";
constexpr const char* honestAddress = "127.0.0.3";
constexpr const char* laterAddress = "127.0.0.4";

long residentKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// The probe, the honest client and the memory sampler, each on a thread of its own from
// construction until stop().
class Bystanders final {
public:
    Bystanders(std::uint16_t port, int pid) : port_(port), pid_(pid) {
        threads_.emplace_back([this] { probe(); });
        threads_.emplace_back([this] { trade(); });
        threads_.emplace_back([this] { sample(); });
    }
    ~Bystanders() { stop(); }

    void stop() {
        stopping_ = true;
        for (auto& thread : threads_) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

    int probes() const { return probes_; }
    int unanswered() const { return unanswered_; }
    Clock::duration slowestProbe() const { return slowest_; }
    int honestRounds() const { return honestRounds_; }
    int honestFailures() const { return honestFailures_; }
    long peakKiB() const { return peakKiB_; }

private:
    void probe() {
        auto client = std::make_unique<TestClient>(port_, probeAddress);
        for (int i = 0; i < mostProbes && !stopping_; ++i) {
            const auto asked = Clock::now();
            const std::string list = client->titleList();
            const auto took = Clock::now() - asked;
            ++probes_;
            slowest_ = std::max(slowest_.load(), took);
            if (list.rfind("[reqimgtitle]", 0) != 0) {
                ++unanswered_;
                client = std::make_unique<TestClient>(port_, probeAddress);
            }
            std::this_thread::sleep_until(asked + probeEvery);
        }
    }

    void trade() {
        for (int round = 0; round < mostHonestRounds && !stopping_; ++round) {
            const std::string title = "honest" + std::to_string(round);
            const std::string picture =
                jpegOfSize(20000 + static_cast<std::size_t>(round) * 731, title);
            TestClient uploader(port_, honestAddress);
            bool good = uploader.upload(title, picture) && !uploader.closedByServer(100ms);
            TestClient reader(port_, honestAddress);
            std::optional<std::string> back;
            for (int tries = 0; good && tries < 50 && !back; ++tries) {
                // Stored once its check has passed: the list says when.
                if (reader.titleList().find(title) != std::string::npos) {
                    back = reader.download(title);
                } else {
                    std::this_thread::sleep_for(20ms);
                }
            }
            good = good && back == picture;
            ++honestRounds_;
            if (!good) {
                ++honestFailures_;
            }
        }
    }

    void sample() {
        while (!stopping_) {
            peakKiB_ = std::max(peakKiB_.load(), residentKiB(pid_));
            std::this_thread::sleep_for(20ms);
        }
    }

    std::uint16_t port_;
    int pid_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> probes_{0};
    std::atomic<int> unanswered_{0};
    std::atomic<Clock::duration> slowest_{Clock::duration::zero()};
    std::atomic<int> honestRounds_{0};
    std::atomic<int> honestFailures_{0};
    std::atomic<long> peakKiB_{0};
    std::vector<std::thread> threads_;
};

std::string repeated(std::string_view piece, int count) {
    std::string all;
    all.reserve(piece.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        all += piece;
    }
    return all;
}

// "[title]", 20 bytes of title and 7,000 copies of "[nextimg]" in one send: a title scanned
// for tags from its start again for every tag would hold the event loop for seconds.
void titleOfTags(std::uint16_t port) {
    const std::string message = "[title]" + std::string(20, 't') + repeated("[nextimg]", 7000);
    for (int round = 0; round < 2; ++round) {
        TestClient attacker(port, "127.0.0.10");
        attacker.send(message);
        attacker.receive(20s);
    }
}

// A gallery of 40 pictures under titles of 100 bytes: a title list of about 4 KB.
void longTitleList(std::uint16_t port) {
    TestClient uploader(port, laterAddress);
    for (int i = 0; i < 40; ++i) {
        std::string title = "list" + std::to_string(i);
        title.resize(100, 'l');
        ASSERT_TRUE(uploader.upload(title, jpegOfSize(1000 + static_cast<std::size_t>(i))));
    }
}

// 10 connections each send 5,000 title-list requests and read nothing: a copy of the list for
// each would be 200 MB.
void titleListFlood(std::uint16_t port) {
    std::vector<std::unique_ptr<TestClient>> attackers;
    const std::string requests = repeated("[reqimgtitle]", 5000);
    for (int i = 0; i < 10; ++i) {
        attackers.push_back(std::make_unique<TestClient>(port, "127.0.0.11"));
        attackers.back()->send(requests);
    }
    std::this_thread::sleep_for(2s);
}

// 32 connections each send nearly 8 MiB of an upload and then stall, holding what they sent.
void stalledUploads(std::uint16_t port) {
    std::vector<std::unique_ptr<TestClient>> attackers;
    // Up to 15 chunks a send, then their answers read: quicker than one chunk at a time, and
    // never more than the server buffers. Each upload holds the largest picture's 8 MiB.
    constexpr std::size_t pictureBytes = 8 * 1024 * 1024;
    constexpr std::size_t pieceBytes = 15 * 2000;
    for (int i = 0; i < 32; ++i) {
        auto attacker = std::make_unique<TestClient>(port, "127.0.0.12");
        if (!attacker->send("[title]stall" + std::to_string(i)) ||
            attacker->receive(5s) != "[nexttitle]" || !attacker->send("[img]") ||
            attacker->receive(5s) != "[nextimg]") {
            continue;
        }
        bool refused = false;
        for (std::size_t sent = 0; !refused && sent < pictureBytes;) {
            const std::string piece(std::min(pieceBytes, pictureBytes - sent), 'u');
            sent += piece.size();
            const std::size_t answers = (piece.size() + 1999) / 2000 * 9; // "[nextimg]" each
            std::size_t read = 0;
            refused = !attacker->send(piece);
            while (!refused && read < answers) {
                const auto arrival = attacker->receive(5s);
                refused = arrival.empty();
                read += arrival.size();
            }
        }
        attackers.push_back(std::move(attacker));
    }
    std::this_thread::sleep_for(3s); // the honest client uploads meanwhile
}

// Asks for every title that an empty upload title can become, so that each is retired.
void everyUntitledTaken(std::uint16_t port) {
    const std::string untitled = "\xce\xb4\xc3\xfc\xc3\xfb"; // 未命名
    TestClient attacker(port, "127.0.0.13");
    for (int n = 1; n <= 1000; ++n) {
        const std::string title = n == 1 ? untitled : untitled + "(" + std::to_string(n) + ")";
        // The next tag ends the title at once; with no download under way it is not answered.
        if (!attacker.send("[reqimgdata]" + title + "[nextimgdata]") ||
            attacker.receive(5s) != "[/nextimgdata]") {
            break;
        }
    }
}

// Reads of thousands of requests for titles that the store does not hold.
void unknownTitleFlood(std::uint16_t port) {
    std::vector<std::unique_ptr<TestClient>> attackers;
    for (int i = 0; i < 4; ++i) {
        std::string requests;
        for (int n = 0; requests.size() < 60000; ++n) {
            requests += "[reqimgdata]u" + std::to_string(i) + "x" + std::to_string(n);
        }
        attackers.push_back(std::make_unique<TestClient>(port, "127.0.0.14"));
        attackers.back()->send(requests + "[reqimgtitle]");
    }
    std::this_thread::sleep_for(2s);
}

// The picture of the check flood: valid, 9 megapixels, 316 scans; made once.
const std::string& manyScans() {
    static const std::string picture = manyScanJpeg(3000, 3000);
    return picture;
}

void makeManyScans(std::uint16_t) {
    ASSERT_LT(manyScans().size(), 8u * 1024 * 1024);
}

// Uploads of pictures that take long to check, from four addresses at once: checks that ran
// them would keep both cores busy and the honest uploads' checks waiting behind them.
void checkFlood(std::uint16_t port) {
    std::vector<std::thread> uploads;
    for (int i = 0; i < 8; ++i) {
        uploads.emplace_back([port, i] {
            TestClient attacker(port, "127.0.0." + std::to_string(15 + i % 4));
            attacker.upload("scans" + std::to_string(i), manyScans());
            attacker.closedByServer(3s);
        });
    }
    for (auto& upload : uploads) {
        upload.join();
    }
}

// After the attack: an upload under an empty title from an address of its own is stored.
void untitledUploadIsStored(std::uint16_t port) {
    const std::string picture = jpegOfSize(5000, "e");
    TestClient later(port, laterAddress);
    ASSERT_TRUE(later.upload("", picture));
    EXPECT_FALSE(later.closedByServer(300ms)) << "the upload under an empty title was refused";
    bool listed = false;
    for (int tries = 0; tries < 50 && !listed; ++tries) {
        listed = TestClient(port, laterAddress).titleList().find("\xce\xb4\xc3\xfc\xc3\xfb") !=
                 std::string::npos;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(listed) << "stored under a title of its own";
}

struct Attack {
    const char* name;
    std::function<void(std::uint16_t port)> run;
    // Run before the bystanders start: the store the attack needs.
    std::function<void(std::uint16_t port)> setup;
    // A line the server logs when its defence meets this attack; empty: none is needed.
    std::string defenceLogged;
    std::function<void(std::uint16_t port)> afterwards;
};

const Attack attacks[] = {
    {"title_of_thousands_of_tags", titleOfTags, nullptr, "taken as", nullptr},
    {"title_list_flood", titleListFlood, longTitleList, "requests in one read", nullptr},
    {"stalled_uploads_hold_the_budget", stalledUploads, nullptr,
     "bytes in the uploads in progress from 127.0.0.12", nullptr},
    {"every_untitled_title_retired", everyUntitledTaken, nullptr, "", untitledUploadIsStored},
    {"unknown_title_flood", unknownTitleFlood, nullptr, "requests in one read", nullptr},
    {"check_flood", checkFlood, makeManyScans, "has 316 scans, more than 100", nullptr},
};

class Abuse : public ::testing::TestWithParam<Attack> {};

TEST_P(Abuse, OthersAreServedAndMemoryStaysBounded) {
    const Attack& attack = GetParam();
    // AddressSanitizer keeps freed memory aside (256 MiB by default) to catch late uses; the
    // server's resident memory should show what it holds, not that.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    ::setenv(
        "ASAN_OPTIONS",
        (std::string(sanitizer != nullptr ? sanitizer : "") + ":quarantine_size_mb=16").c_str(), 1);
    ScratchFolder folder("zanvik-abuse");
    ServerProcess server({"--data", folder.path().string()}, folder.path() / "server.log");
    const auto port = server.port();
    ASSERT_NE(port, 0) << server.log();
    ASSERT_EQ(TestClient(port).titleList(), "[reqimgtitle]");
    if (attack.setup) {
        attack.setup(port);
    }
    const long idleKiB = residentKiB(server.pid());

    Bystanders bystanders(port, server.pid());
    std::this_thread::sleep_for(300ms);
    attack.run(port);
    std::this_thread::sleep_for(500ms);
    bystanders.stop();

    const double slowestMs =
        std::chrono::duration<double, std::milli>(bystanders.slowestProbe()).count();
    std::printf("%s: %d probes, slowest %.1f ms; %d honest rounds; resident %ld KiB idle, "
                "%ld KiB at most\n",
                attack.name, bystanders.probes(), slowestMs, bystanders.honestRounds(), idleKiB,
                bystanders.peakKiB());
    EXPECT_EQ(bystanders.unanswered(), 0) << "probes not answered";
    EXPECT_LE(bystanders.slowestProbe(), probeBound) << "slowest probe " << slowestMs << " ms";
    EXPECT_GT(bystanders.honestRounds(), 0);
    EXPECT_EQ(bystanders.honestFailures(), 0) << "honest uploads or downloads that failed";
    EXPECT_LE(bystanders.peakKiB() - idleKiB, rssGrowthBoundKiB) << "resident memory grew";
    if (attack.afterwards) {
        attack.afterwards(port);
    }
    EXPECT_EQ(server.waitForExit(0), -1) << "the server is still up";
    EXPECT_EQ(TestClient(port).titleList().rfind("[reqimgtitle]", 0), 0u) << "and serves";
    if (!attack.defenceLogged.empty()) {
        EXPECT_NE(server.log().find(attack.defenceLogged), std::string::npos)
            << "the server's log names its defence: " << attack.defenceLogged << "\n"
            << server.log().substr(0, 3000);
    }
}

INSTANTIATE_TEST_SUITE_P(Attacks, Abuse, ::testing::ValuesIn(attacks), zanvik::testing::rowName);

} // namespace
} // namespace zanvik::server::testing
