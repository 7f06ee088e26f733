// SIGTERM while an upload's content check runs, against the server program (in the debug
// build under AddressSanitizer and UndefinedBehaviorSanitizer): the first signal waits for the
// check, stores nothing of it and exits 0 with nothing for the sanitizers to report; a second
// signal ends the server at once.
#include "serverprocess.h"
#include "testclient.h"
#include "testpictures.h"
#include "tests/support/scratchfolder.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace zanvik::server::testing {
namespace {

using namespace std::chrono_literals;
using zanvik::testing::ScratchFolder;

// A picture whose check takes seconds (a full decode of 62 megapixels) within the default
// limits, uploaded whole: its check has begun once "[/img]" is sent.
void uploadSlowPicture(TestClient& client) {
    static const std::string picture = makeJpeg(7900, 7900, 8);
    ASSERT_LT(picture.size(), 8u * 1024 * 1024);
    ASSERT_TRUE(client.upload("slow", picture));
}

bool sanitizerReported(const std::string& log) {
    return log.find("AddressSanitizer") != std::string::npos ||
           log.find("LeakSanitizer") != std::string::npos ||
           log.find("runtime error") != std::string::npos;
}

TEST(Shutdown, SigtermDuringACheckWaitsStoresNothingAndExitsCleanly) {
    ScratchFolder data("zanvik-shutdown");
    {
        ServerProcess server({"--data", data.path().string()}, data.path() / "first.log");
        const auto port = server.port();
        ASSERT_NE(port, 0) << server.log();
        TestClient client(port);
        uploadSlowPicture(client);
        const int status = server.kill(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                                   << server.log();
        EXPECT_FALSE(sanitizerReported(server.log())) << server.log();
        EXPECT_EQ(server.log().find("stored"), std::string::npos) << server.log();
    }
    ServerProcess again({"--data", data.path().string()}, data.path() / "second.log");
    ASSERT_NE(again.port(), 0) << again.log();
    EXPECT_EQ(TestClient(again.port()).titleList(), "[reqimgtitle]") << "nothing half-checked";
}

// Eight uploads from four addresses end at once, so their checks queue behind the two that
// run: waiting for all of them would take seconds.
TEST(Shutdown, ASecondSigtermEndsAtOnce) {
    ScratchFolder data("zanvik-shutdown");
    ServerProcess server({"--data", data.path().string()}, data.path() / "server.log");
    const auto port = server.port();
    ASSERT_NE(port, 0) << server.log();
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(
            std::make_unique<TestClient>(port, "127.0.0." + std::to_string(10 + i / 2)));
    }
    std::vector<std::thread> uploads;
    for (auto& client : clients) {
        uploads.emplace_back([&client] { uploadSlowPicture(*client); });
    }
    for (auto& upload : uploads) {
        upload.join();
    }
    ::kill(server.pid(), SIGTERM);
    std::this_thread::sleep_for(100ms);
    const auto second = std::chrono::steady_clock::now();
    ::kill(server.pid(), SIGTERM);
    const int status = server.waitForExit(10000);
    const auto took = std::chrono::steady_clock::now() - second;
    EXPECT_NE(status, -1) << "still running 10 s after the second SIGTERM";
    EXPECT_LT(took, 1s) << "the queued checks were waited for";
}

} // namespace
} // namespace zanvik::server::testing
