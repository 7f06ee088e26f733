/*
 * Runs the real server in this process on an ephemeral loopback port, over a store in a scratch
 * folder. One thread drives its io_context until stop() or the destructor runs.
 */
#include "serverfixture.h"

#include "server/seeding.h"

#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zanvik::server::testing {

RunningServer::RunningServer(const Limits& limits, bool seed)
    : limits_(limits), store_(std::make_unique<PictureStore>(folder_.path().string())) {
    EXPECT_EQ(store_->error(), "");
    if (seed) {
        seedSamplesOnFirstStart(*store_);
    }
    server_ = std::make_unique<Server>(io_, "127.0.0.1", 0, *store_, limits_);
    EXPECT_EQ(server_->error(), "");
    server_->start();
    thread_ = std::thread([this] { io_.run(); });
}

void RunningServer::stop() {
    if (thread_.joinable()) {
        // The stop is posted so it runs on the server's own thread. join then waits for io_.run()
        // to return.
        asio::post(io_, [this] { server_->stop(); });
        thread_.join();
    }
}

RunningServer::~RunningServer() {
    stop();
}

} // namespace zanvik::server::testing
