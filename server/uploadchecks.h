#pragma once

#include "server/jpegcheck.h"
#include "server/picturecatalog.h"

#include <asio.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace zanvik::server {

// Runs the content checks of finished uploads on a small pool of threads, away from the event
// loop that serves every connection, and hands each result back on that loop in the order the
// checks were asked for: pictures are stored, and so listed, in the order their uploads ended,
// even when a later small picture is checked before an earlier large one. Used on the event
// loop's thread only; the pool finishes the checks under way when this is destroyed.
class UploadChecks final {
public:
    using Done = std::function<void(const std::optional<std::string>& fault)>;

    UploadChecks(asio::io_context& io, int threads, std::int64_t maxPicturePixels,
                 std::size_t maxJpegScans = maximumJpegScans);
    ~UploadChecks();
    UploadChecks(const UploadChecks&) = delete;
    UploadChecks& operator=(const UploadChecks&) = delete;

    // Checks the picture (jpegFault) and then calls done on the event loop. Until every check
    // asked for has called back, the event loop does not run out of work.
    void check(PictureBytes picture, Done done);
    // Checks that have not begun are not run (their result says so); `idle` is called on the
    // event loop once the checks under way have called back, at once when none is.
    void stop(std::function<void()> idle);

private:
    struct Result {
        std::optional<std::string> fault;
        Done done;
    };
    void deliverInOrder();

    asio::io_context& io_;
    std::atomic<bool> stopping_{false};
    std::size_t outstanding_ = 0; // asked for and not yet called back
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning_;
    std::function<void()> idle_;
    asio::thread_pool pool_;
    std::int64_t maxPicturePixels_;
    std::size_t maxJpegScans_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t nextToDeliver_ = 0;
    std::map<std::uint64_t, Result> finished_; // checked, waiting for an earlier one
};

} // namespace zanvik::server
