#include "link/sendchannel.h"

#include "link/socketsend.h"
#include "link/socketwait.h"

namespace zanvik::link {

void SendChannel::open(SocketHandle socket) {
    const std::lock_guard lock(mutex_);
    socket_ = std::move(socket);
    ++generation_;
}

void SendChannel::close() {
    // Only this thread changes socket_, so reading it here without the lock is safe. Shutting
    // the socket down makes a sender waiting on it fail at once and give up the lock.
    if (socket_.valid()) {
        shutdownBoth(socket_.get());
    }
    const std::lock_guard lock(mutex_);
    socket_.reset();
    ++generation_;
}

bool SendChannel::sendBytesOn(std::uint64_t generation, const ByteBuffer& bytes) {
    const std::lock_guard lock(mutex_);
    return generation == generation_ && sendLocked(bytes);
}

bool SendChannel::sendBytes(const ByteBuffer& bytes) {
    const std::lock_guard lock(mutex_);
    return sendLocked(bytes);
}

bool SendChannel::sendLocked(const ByteBuffer& bytes) {
    if (!socket_.valid()) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + sendTimeout_;
    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.bytes().size();
    // Each pass takes at least one byte, or waits (bounded by the deadline), or ends the call.
    while (left > 0) {
        const SendAttempt attempt = sendSome(socket_.get(), {next, left});
        if (attempt.failed) {
            return false;
        }
        if (attempt.taken == 0) {
            if (!waitWritable(socket_.get(), deadline)) {
                return false;
            }
            continue;
        }
        next += attempt.taken;
        left -= attempt.taken;
    }
    return true;
}

} // namespace zanvik::link
