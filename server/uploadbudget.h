#pragma once

#include <cstddef>

namespace zanvik::server {

// The bytes that all uploads in progress may hold together (Limits::maxUploadBytesInProgress).
// One per server, used on its event-loop thread only. Each session takes what its upload holds
// as it grows and gives it all back when the upload ends, however it ends.
class UploadBudget {
public:
    explicit UploadBudget(std::size_t limit) : limit_(limit) {}
    UploadBudget(const UploadBudget&) = delete;
    UploadBudget& operator=(const UploadBudget&) = delete;

    // Grows a holding from `held` to `wanted` bytes; false (and nothing taken) when that would
    // pass the limit.
    bool grow(std::size_t held, std::size_t wanted) {
        if (wanted > held && used_ + (wanted - held) > limit_) {
            return false;
        }
        used_ = used_ + wanted - held;
        return true;
    }
    void giveBack(std::size_t held) { used_ -= held; }
    std::size_t used() const { return used_; }

private:
    std::size_t limit_;
    std::size_t used_ = 0;
};

} // namespace zanvik::server
