#include "link/imageserverlink.h"

#include "link/batchreader.h"
#include "link/tcpconnect.h"

#include <utility>

namespace zanvik {

ImageServerLink::ImageServerLink(link::LinkTimeouts timeouts)
    : channel_(std::make_shared<link::SendChannel>(timeouts.send)), timeouts_(timeouts) {}

ImageServerLink::~ImageServerLink() {
    *alive_ = false;
    closeConnection();
}

void ImageServerLink::setDataArrivalHandler(std::function<void()> handler) {
    dataArrival_ = std::move(handler);
}

void ImageServerLink::setDisconnectedHandler(std::function<void()> handler) {
    disconnected_ = std::move(handler);
}

void ImageServerLink::closeConnection() {
    // The notice goes first, so that none is handled for a closed socket. A handler that
    // reconnects or destroys the link deletes it from inside its own routine, which it allows.
    notice_.reset();
    channel_->close();
    ++connectionNumber_;
    closeReported_ = false;
}

bool ImageServerLink::connectTo(const Text& address, std::int32_t port) {
    closeConnection();
    if (!SocketNotice::deliverable()) {
        return false;
    }
    link::SocketHandle socket =
        link::connectTcp(address, port, timeouts_.connect, timeouts_.lookup);
    if (!socket.valid()) {
        return false;
    }
    notice_ = std::make_unique<SocketNotice>(socket.get(), [this] { handleReadNotice(); });
    channel_->open(std::move(socket));
    peer_ = std::string(address.bytes()) + ":" + std::to_string(port);
    return true;
}

void ImageServerLink::disconnect() {
    closeConnection();
}

bool ImageServerLink::sendBytes(const ByteBuffer& bytes) {
    return channel_->sendBytes(bytes);
}

bool ImageServerLink::connected() const {
    return channel_->fd() >= 0;
}

void ImageServerLink::handleReadNotice() {
    const link::SocketDescriptor fd = channel_->fd();
    if (fd < 0 || closeReported_) {
        return;
    }
    link::Batch batch = link::readAvailable(fd, link::maxArrivalBytes);
    if (batch.peerClosed) {
        // A closed socket stays readable for good; no further notices are wanted from it.
        notice_->switchOff();
    }
    const std::shared_ptr<bool> alive = alive_;
    const std::uint64_t connection = connectionNumber_;
    if (!batch.bytes.empty()) {
        deliverArrival(std::move(batch.bytes));
        if (!*alive || connection != connectionNumber_) {
            return; // the handler destroyed the link or replaced the connection
        }
    }
    if (batch.peerClosed && !closeReported_) {
        closeReported_ = true;
        const auto handler = disconnected_; // the handler may destroy the link, and this copy
        if (handler) {
            handler();
        }
    }
}

void ImageServerLink::deliverArrival(ByteBuffer batch) {
    const std::shared_ptr<bool> alive = alive_;
    ByteBuffer outer = std::exchange(arrival_, std::move(batch));
    const auto handler = dataArrival_;
    if (handler) {
        handler();
    }
    if (*alive) {
        arrival_ = std::move(outer);
    }
}

} // namespace zanvik
