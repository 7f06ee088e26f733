// Several server programs over one PostgreSQL database, with HAProxy in front of them, all on
// loopback: what one instance stores every other serves at once, racing uploads of one title
// never share it, and the faults a deployment meets (an instance killed, the database
// restarted, the database missing at start) never show a client a wrong answer.
#include "localpostgres.h"
#include "serverfixture.h"
#include "serverprocess.h"
#include "testclient.h"
#include "testpictures.h"
#include "tests/support/loopbacklistener.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace zanvik::server::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> titlesOf(const std::string& list) {
    std::vector<std::string> titles;
    if (list.rfind("[reqimgtitle]", 0) != 0) {
        return titles;
    }
    std::stringstream rest(list.substr(13));
    for (std::string title; std::getline(rest, title, ',');) {
        titles.push_back(title);
    }
    return titles;
}

bool listed(const std::string& list, const std::string& title) {
    const auto titles = titlesOf(list);
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// HAProxy in TCP mode on a free loopback port in front of the given instances, checking each
// with a title list every 200 ms, as server/deploy/haproxy.cfg does every second.
class Balancer final {
public:
    Balancer(const fs::path& folder, const std::vector<std::uint16_t>& instances)
        : port_(static_cast<std::uint16_t>(zanvik::testing::LoopbackListener::unusedPort())) {
        const auto config = folder / "haproxy.cfg";
        std::ofstream out(config);
        out << "global\n    maxconn 2000\n    tune.bufsize 131072\n"
               "defaults\n    mode tcp\n    timeout client 60s\n    timeout server 60s\n"
               "    timeout connect 2s\n    timeout check 2s\n    retries 2\n"
               "    option redispatch\n"
               "frontend zanvik\n    bind 127.0.0.1:"
            << port_
            << "\n    default_backend servers\n"
               "backend servers\n    balance roundrobin\n    option tcp-check\n"
               "    tcp-check connect\n    tcp-check send \"[reqimgtitle]\"\n"
               "    tcp-check expect string \"[reqimgtitle]\"\n"
               "    default-server inter 200ms fall 2 rise 1\n";
        for (std::size_t i = 0; i < instances.size(); ++i) {
            out << "    server s" << i << " 127.0.0.1:" << instances[i] << " check\n";
        }
        out.close();
        process_ = std::make_unique<ChildProcess>("/usr/sbin/haproxy",
                                                  std::vector<std::string>{"-db", "-f", config},
                                                  folder / "haproxy.log");
        ready_ = waitForListener(port_);
    }
    bool ready() const { return ready_; }
    std::uint16_t port() const { return port_; }

private:
    std::uint16_t port_;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

enum class Cluster { run, own };

// A database of the run's cluster (or, for a test that stops PostgreSQL, of a cluster of the
// test's own), `count` instances on it and HAProxy in front.
class Deployment : public ::testing::Test {
protected:
    void start(int count, Cluster cluster = Cluster::run) {
        if (cluster == Cluster::own) {
            ZANVIK_REQUIRE_OWN_POSTGRES(postgres);
            ownPostgres_ = std::move(postgres);
            postgres_ = ownPostgres_.get();
        } else {
            ZANVIK_REQUIRE_POSTGRES(postgres);
            postgres_ = postgres;
        }
        database_ = postgres_->freshDatabase();
        for (int i = 0; i < count; ++i) {
            instances_.push_back(std::make_unique<ServerProcess>(
                std::vector<std::string>{"--database", database_},
                folder_.path() / ("instance" + std::to_string(i) + ".log")));
        }
        for (auto& instance : instances_) {
            ports_.push_back(instance->port());
            ASSERT_NE(ports_.back(), 0) << instance->log();
        }
        if (!fs::exists("/usr/sbin/haproxy")) {
            ASSERT_EQ(std::getenv("CI"), nullptr) << "haproxy is not installed";
            GTEST_SKIP() << "haproxy is not installed (scripts/install-deps.sh)";
        }
        balancer_ = std::make_unique<Balancer>(folder_.path(), ports_);
        ASSERT_TRUE(balancer_->ready()) << "haproxy did not start";
        started_ = true;
    }

    ScratchFolder folder_;
    std::unique_ptr<LocalPostgres> ownPostgres_;
    LocalPostgres* postgres_ = nullptr;
    std::string database_;
    std::vector<std::unique_ptr<ServerProcess>> instances_;
    std::vector<std::uint16_t> ports_;
    std::unique_ptr<Balancer> balancer_;
    bool started_ = false;
};

TEST_F(Deployment, WhatOneInstanceStoresEveryOtherServesAtOnce) {
    start(3);
    if (!started_) {
        return;
    }
    for (std::size_t from = 0; from < ports_.size(); ++from) {
        const std::string title = "from" + std::to_string(from);
        const std::string picture = jpegOfSize(150 * 1024, title); // several download parts
        TestClient uploader(ports_[from]);
        ASSERT_TRUE(uploader.upload(title, picture));
        ASSERT_TRUE(listed(uploader.titleList(), title)) << "stored: the list after it says so";
        for (std::size_t to = 0; to < ports_.size(); ++to) {
            TestClient reader(ports_[to]);
            EXPECT_TRUE(listed(reader.titleList(), title)) << title << " on instance " << to;
            EXPECT_TRUE(reader.download(title) == picture) << title << " on instance " << to;
        }
        TestClient through(balancer_->port());
        EXPECT_TRUE(listed(through.titleList(), title)) << "through HAProxy";
        EXPECT_TRUE(through.download(title) == picture) << "through HAProxy";
    }
}

// Two clients send one title through two instances at the same moment, many times over: never
// two pictures under one title, never a picture lost that its uploader saw accepted.
TEST_F(Deployment, RacingUploadsOfOneTitleNeverShareIt) {
    start(2);
    if (!started_) {
        return;
    }
    constexpr int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        const std::string title = "race" + std::to_string(round);
        std::string pictures[2];
        bool accepted[2] = {false, false};
        std::vector<std::thread> racers;
        for (int r = 0; r < 2; ++r) {
            pictures[r] = jpegOfSize(20000, title + "-" + std::to_string(r));
            racers.emplace_back([&, r] {
                TestClient client(ports_[static_cast<std::size_t>(r)]);
                // Accepted when the upload went through and the connection was not closed after
                // "[/img]": the next answer on it comes after the store.
                accepted[r] = client.upload(title, pictures[r]) &&
                              client.titleList().rfind("[reqimgtitle]", 0) == 0;
            });
        }
        for (auto& racer : racers) {
            racer.join();
        }
        TestClient reader(ports_[0]);
        const auto titles = titlesOf(reader.titleList());
        std::set<std::string> unique(titles.begin(), titles.end());
        ASSERT_EQ(unique.size(), titles.size()) << "a title listed twice";
        int found[2] = {0, 0};
        for (const auto& listedTitle : titles) {
            if (listedTitle.rfind(title, 0) != 0 ||
                (listedTitle != title && listedTitle.substr(title.size(), 1) != "(")) {
                continue;
            }
            const auto bytes = reader.download(listedTitle);
            ASSERT_TRUE(bytes.has_value());
            const bool first = *bytes == pictures[0];
            const bool second = *bytes == pictures[1];
            ASSERT_TRUE(first || second) << listedTitle << " holds neither picture";
            ++found[first ? 0 : 1];
        }
        for (int r = 0; r < 2; ++r) {
            EXPECT_LE(found[r], 1) << "stored twice";
            if (accepted[r]) {
                EXPECT_EQ(found[r], 1) << "round " << round << ": an accepted picture was lost";
            }
        }
        EXPECT_GE(found[0] + found[1], 1) << "round " << round << ": both lost";
    }
}

// Uploads and downloads go on through every instance while one is killed with SIGKILL: the
// clients of the other instances see nothing, those of the killed one see their connection
// closed and go on through HAProxy, and nothing half-uploaded to the killed one is ever listed.
TEST_F(Deployment, KillingOneInstanceDisturbsOnlyItsOwnClients) {
    start(3);
    if (!started_) {
        return;
    }
    // A half-done upload on the instance that will die.
    TestClient halfDone(ports_[0]);
    ASSERT_TRUE(halfDone.send("[title]half-done"));
    ASSERT_EQ(halfDone.receive(), "[nexttitle]");
    ASSERT_TRUE(halfDone.send("[img]"));
    ASSERT_EQ(halfDone.receive(), "[nextimg]");
    const std::string halfPicture = jpegOfSize(30000, "half");
    ASSERT_TRUE(halfDone.send(halfPicture.substr(0, 2000)));
    ASSERT_EQ(halfDone.receive(), "[nextimg]");

    // Five workers, ten uploads and downloads each: 0 and 1 on the survivors directly (must never
    // fail), 2 on the doomed instance (moves to HAProxy after its first failure), 3 and 4 through
    // HAProxy (may lose a connection once its round robin lands on the dead instance).
    constexpr int workers = 5;
    constexpr int perWorker = 10;
    std::atomic<int> done{0};
    std::mutex mutex;
    std::map<std::string, std::string> sent;
    std::vector<std::string> failures;
    std::vector<int> disturbed(workers, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            std::uint16_t port = w == 0   ? ports_[1]
                                 : w == 1 ? ports_[2]
                                 : w == 2 ? ports_[0]
                                          : balancer_->port();
            for (int n = 0; n < perWorker; ++n) {
                const std::string title = "w" + std::to_string(w) + "n" + std::to_string(n);
                const std::string picture =
                    jpegOfSize(8000 + static_cast<std::size_t>(n) * 3000, title);
                {
                    std::lock_guard lock(mutex);
                    sent[title] = picture;
                }
                bool ok = false;
                for (int attempt = 0; attempt < 5 && !ok; ++attempt) { // bounded retries
                    TestClient client(port);
                    // After a lost connection the upload may have been stored just before it:
                    // a retry first looks, as a user would, before sending again.
                    const bool there = attempt > 0 && listed(client.titleList(), title);
                    ok = (there ||
                          (client.upload(title, picture) && listed(client.titleList(), title))) &&
                         client.download(title) == picture;
                    if (!ok) {
                        std::lock_guard lock(mutex);
                        ++disturbed[static_cast<std::size_t>(w)];
                        if (w == 2) {
                            port = balancer_->port(); // reconnect through the balancer
                        }
                        std::this_thread::sleep_for(100ms);
                    }
                }
                if (!ok) {
                    std::lock_guard lock(mutex);
                    failures.push_back(title);
                }
                ++done;
                std::this_thread::sleep_for(20ms);
            }
        });
    }
    for (int waited = 0; done < 12 && waited < 200; ++waited) {
        std::this_thread::sleep_for(25ms);
    }
    instances_[0]->kill(SIGKILL);
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " operations never succeeded, first "
                                  << (failures.empty() ? "" : failures.front());
    EXPECT_EQ(disturbed[0], 0) << "a client of a surviving instance was disturbed";
    EXPECT_EQ(disturbed[1], 0) << "a client of a surviving instance was disturbed";
    EXPECT_TRUE(halfDone.closedByServer(2s));

    TestClient reader(ports_[1]);
    const auto titles = titlesOf(reader.titleList());
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "half-done"), 0);
    for (const auto& title : titles) {
        ASSERT_TRUE(sent.count(title)) << title << " was never sent";
        EXPECT_TRUE(reader.download(title) == sent[title]) << title << " is whole";
    }
    EXPECT_EQ(titles.size(), sent.size()) << "every upload stored exactly once";
}

// PostgreSQL stopped at once and started again under load: while it is away every answer is
// either right or a closed connection, and the instances serve again by themselves.
TEST_F(Deployment, DatabaseRestartUnderLoadIsRefusedCleanlyAndRecovered) {
    start(2, Cluster::own);
    if (!started_) {
        return;
    }
    const std::string known = jpegOfSize(90000, "known");
    {
        TestClient client(ports_[0]);
        ASSERT_TRUE(client.upload("known", known));
        ASSERT_TRUE(listed(client.titleList(), "known"));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> answered{0};
    std::atomic<int> closed{0};
    std::vector<std::thread> loaders;
    for (int l = 0; l < 3; ++l) {
        loaders.emplace_back([&, l] {
            const std::uint16_t port =
                l == 0 ? balancer_->port() : ports_[static_cast<std::size_t>(l - 1)];
            for (int n = 0; n < 2000 && !stop; ++n) { // bounded: the test stops it much earlier
                TestClient client(port);
                const std::string list = client.titleList();
                if (list.empty()) {
                    ++closed;
                    std::this_thread::sleep_for(20ms);
                    continue;
                }
                if (!listed(list, "known")) {
                    ++wrong; // an empty or short gallery served as if it were real
                }
                const auto bytes = client.download("known");
                if (!bytes) {
                    ++closed;
                } else if (*bytes != known) {
                    ++wrong;
                } else {
                    ++answered;
                }
            }
        });
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(postgres_->stop());
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(postgres_->start());
    const auto back = std::chrono::steady_clock::now();
    // Every instance, and the balancer, answers rightly again within seconds.
    std::vector<std::uint16_t> all = ports_;
    all.push_back(balancer_->port());
    for (const auto port : all) {
        bool recovered = false;
        while (!recovered && std::chrono::steady_clock::now() - back < 15s) {
            TestClient client(port);
            recovered = client.download("known") == known;
            if (!recovered) {
                std::this_thread::sleep_for(200ms);
            }
        }
        EXPECT_TRUE(recovered) << "port " << port << " did not recover within 15 s";
    }
    stop = true;
    for (auto& loader : loaders) {
        loader.join();
    }
    EXPECT_EQ(wrong, 0) << "a wrong answer while the database was away";
    EXPECT_GT(closed, 0) << "the outage was not seen at all";
    EXPECT_GT(answered, 0);
    EXPECT_NE(instances_[0]->log().find("database unavailable"), std::string::npos);
    EXPECT_NE(instances_[0]->log().find("database reachable again"), std::string::npos);
}

// A database that cannot be reached at start: one log line saying so, a non-zero exit, and
// never a listening socket that would serve an empty gallery.
TEST(StartWithoutDatabase, SaysSoInOneLineAndExitsNonZero) {
    ScratchFolder folder;
    const auto nothing = static_cast<std::uint16_t>(
        zanvik::testing::LoopbackListener::unusedPort()); // nothing listens there
    ServerProcess server({"--database", "host=127.0.0.1 port=" + std::to_string(nothing) +
                                            " user=postgres dbname=postgres"},
                         folder.path() / "server.log");
    const int status = server.waitForExit(10000);
    ASSERT_TRUE(WIFEXITED(status)) << "still running after 10 s";
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string log = server.log();
    EXPECT_NE(log.find("cannot start: cannot reach the database"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.find("listening"), std::string::npos) << log;
}

} // namespace
} // namespace zanvik::server::testing
