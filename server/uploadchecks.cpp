#include "server/uploadchecks.h"

#include "server/jpegcheck.h"

#include <utility>

namespace zanvik::server {

UploadChecks::UploadChecks(asio::io_context& io, int threads, std::int64_t maxPicturePixels,
                           std::size_t maxJpegScans)
    : io_(io), pool_(static_cast<std::size_t>(threads)), maxPicturePixels_(maxPicturePixels),
      maxJpegScans_(maxJpegScans) {}

UploadChecks::~UploadChecks() {
    pool_.join();
}

void UploadChecks::check(PictureBytes picture, Done done) {
    const std::uint64_t ticket = nextTicket_++;
    if (outstanding_++ == 0) {
        keepRunning_.emplace(io_.get_executor());
    }
    // mutable, so that `done` (which holds its connection) moves on to the event loop: a copy
    // left in this task would be released on the pool's thread, and could be the connection's
    // last owner there.
    asio::post(pool_, [this, ticket, picture = std::move(picture),
                       done = std::move(done)]() mutable {
        auto fault = stopping_ ? std::optional<std::string>("was not checked: shutting down")
                               : jpegFault(*picture, maxPicturePixels_, maxJpegScans_);
        asio::post(io_, [this, ticket, fault = std::move(fault), done = std::move(done)]() mutable {
            finished_.emplace(ticket, Result{fault, done});
            deliverInOrder();
        });
    });
}

void UploadChecks::deliverInOrder() {
    for (auto next = finished_.find(nextToDeliver_); next != finished_.end();
         next = finished_.find(nextToDeliver_)) {
        const Result result = std::move(next->second);
        finished_.erase(next);
        ++nextToDeliver_;
        result.done(result.fault);
        if (--outstanding_ == 0) {
            keepRunning_.reset();
            if (idle_) {
                std::exchange(idle_, nullptr)();
            }
        }
    }
}

void UploadChecks::stop(std::function<void()> idle) {
    stopping_ = true;
    if (outstanding_ == 0) {
        idle();
    } else {
        idle_ = std::move(idle);
    }
}

} // namespace zanvik::server
