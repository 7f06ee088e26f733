// A PostgreSQL host that vanishes without a reset: every packet to it dropped, so nothing ever
// tells the server the connection is dead. The test moves itself into a network namespace of its
// own (so its loopback, its PostgreSQL, its server program and the filter are all its own) and
// drops the packets with an nftables rule in that namespace. The server must notice within
// seconds, answer every client that needs the database by closing its connection, stay
// responsive (SIGTERM included) and recover once the packets flow again.
#include "localpostgres.h"
#include "serverprocess.h"
#include "testclient.h"
#include "testpictures.h"
#include "tests/support/scratchfolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zanvik::server::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zanvik::testing::ScratchFolder;

// How long the server may take to give up on the vanished host for one message: the statement's
// tcp_user_timeout (5 s) and a margin for the sanitizers.
constexpr auto noticedWithin = 10s;

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// This thread, and every process it starts from now on, in a network namespace of its own with
// its loopback up. False (with the reason) when that cannot be done here.
bool ownNetworkNamespace(std::string& why) {
    if (::geteuid() != 0) {
        why = "a network namespace needs root";
        return false;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        why = "unshare(CLONE_NEWNET) failed";
        return false;
    }
    if (!run("ip link set lo up")) {
        why = "ip link set lo up failed (iproute2, scripts/install-deps.sh)";
        return false;
    }
    return true;
}

// Packets to the port dropped as they arrive (nftables, input hook): no reset, no answer,
// nothing. Not on the way out: a packet that the sender's own queue drops is retried by its TCP
// at once and given up within seconds, which no host across a network does.
bool dropPacketsTo(std::uint16_t port) {
    return run("nft add table inet zanvik") &&
           run("nft add chain inet zanvik input '{ type filter hook input priority 0; }'") &&
           run("nft add rule inet zanvik input tcp dport " + std::to_string(port) + " drop");
}

bool letPacketsThrough() {
    return run("nft delete table inet zanvik");
}

TEST(VanishedDatabase, IsNoticedWithinSecondsAndHandledAsAnOutage) {
    std::string why;
    if (!ownNetworkNamespace(why)) {
        ASSERT_EQ(std::getenv("CI"), nullptr) << why;
        GTEST_SKIP() << why;
    }
    // The run's cluster listens on the host's loopback, out of this namespace's reach.
    ZANVIK_REQUIRE_OWN_POSTGRES(postgres);
    ScratchFolder folder("zanvik-vanished");
    ServerProcess server({"--database", postgres->freshDatabase()}, folder.path() / "server.log");
    const auto port = server.port();
    ASSERT_NE(port, 0) << server.log();
    const std::string picture = jpegOfSize(3000);
    {
        TestClient client(port);
        ASSERT_TRUE(client.upload("before", picture));
        ASSERT_FALSE(client.closedByServer(200ms));
    }

    ASSERT_TRUE(dropPacketsTo(postgres->port())) << "nft could not add the rule (nftables)";
    const auto dropped = Clock::now();
    TestClient asking(port);
    const std::string list = asking.titleList(); // needs the database: waits, then closes
    const auto noticed = Clock::now() - dropped;
    EXPECT_EQ(list, "") << "no answer from a database that is gone";
    EXPECT_LT(noticed, noticedWithin);
    bool logged = false;
    for (int polls = 0; polls < 200 && !logged; ++polls) {
        logged = server.log().find("database unavailable") != std::string::npos;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(logged) << server.log();
    // While the host stays away, each message costs a bounded wait, never the whole server.
    const auto asked = Clock::now();
    EXPECT_EQ(TestClient(port).titleList(), "");
    EXPECT_LT(Clock::now() - asked, noticedWithin);
    std::printf("vanished database noticed after %.1f s\n",
                std::chrono::duration<double>(noticed).count());

    ASSERT_TRUE(letPacketsThrough());
    std::string back;
    const auto deadline = Clock::now() + 40s; // reconnects back off to one in 16 s
    while (back.find("before") == std::string::npos && Clock::now() < deadline) {
        back = TestClient(port).titleList();
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(back, "[reqimgtitle]before") << server.log();

    ASSERT_TRUE(dropPacketsTo(postgres->port()));
    TestClient stuck(port);
    stuck.send("[reqimgtitle]"); // a statement on its way to the vanished host
    std::this_thread::sleep_for(200ms);
    ::kill(server.pid(), SIGTERM);
    const int status = server.waitForExit(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(noticedWithin).count()));
    EXPECT_NE(status, -1) << "SIGTERM waited for the database";
    EXPECT_TRUE(WIFEXITED(status)) << status;
    letPacketsThrough();
}

} // namespace
} // namespace zanvik::server::testing
