#include "server/uploadchecks.h"

#include "server/jpegcheck.h"

namespace zanvik::server {

UploadChecks::UploadChecks(asio::io_context& io, int threads, std::int64_t maxPicturePixels)
    : io_(io), pool_(static_cast<std::size_t>(threads)), maxPicturePixels_(maxPicturePixels) {}

UploadChecks::~UploadChecks() {
    pool_.join();
}

void UploadChecks::check(PictureBytes picture, Done done) {
    const std::uint64_t ticket = nextTicket_++;
    // mutable, so that `done` (which holds its connection) moves on to the event loop: a copy
    // left in this task would be released on the pool's thread, and could be the connection's
    // last owner there.
    asio::post(pool_, [this, ticket, picture = std::move(picture),
                       done = std::move(done)]() mutable {
        auto fault = jpegFault(*picture, maxPicturePixels_);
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
    }
}

} // namespace zanvik::server
