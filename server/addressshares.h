#pragma once

#include "server/limits.h"
#include "server/picturecatalog.h"
#include "server/uploadbudget.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace zanvik::server {

// What the connections of one server share, and each client address's part of it: the bytes of
// uploads in progress, the pictures that downloads hold, the content checks waiting, and the
// rates of stored uploads and retired titles. Used on the event loop's thread only. Made with
// std::make_shared: every download's hold keeps it alive, so a hold given back late (at
// shutdown) never meets a destroyed table.
class AddressShares final : public std::enable_shared_from_this<AddressShares> {
public:
    using Clock = std::chrono::steady_clock;

    explicit AddressShares(const Limits& limits)
        : limits_(limits), uploads_(limits.maxUploadBytesInProgress) {}
    AddressShares(const AddressShares&) = delete;
    AddressShares& operator=(const AddressShares&) = delete;

    // Grows an upload's holding from `held` to `wanted` bytes; why not, when that would pass
    // the budget of all uploads or the address's part of it (nothing is taken then).
    std::optional<std::string> growUpload(const std::string& address, std::size_t held,
                                          std::size_t wanted);
    void giveBackUpload(const std::string& address, std::size_t held);

    // The picture's bytes held for one download from the address until the returned pointer
    // and every copy of it are gone; a picture that another download holds is shared, not
    // copied. Null, with the reason in `why`, when the hold would pass either limit.
    PictureBytes holdDownload(const std::string& address, const std::string& title,
                              const PictureBytes& found, std::string& why);

    // A content check from the address begins / has ended. beginCheck gives why not when
    // too many are waiting.
    std::optional<std::string> beginCheck(const std::string& address);
    void endCheck(const std::string& address);

    // Why the address may not store a picture of this size now (its hourly rate), or nothing.
    std::optional<std::string> storeRefusal(const std::string& address, std::size_t bytes,
                                            Clock::time_point now = Clock::now());
    void noteStored(const std::string& address, std::size_t bytes,
                    Clock::time_point now = Clock::now());
    // True when the address may retire one more title this hour (and counts it).
    bool takeRetire(const std::string& address, Clock::time_point now = Clock::now());

    std::size_t uploadBytes() const { return uploads_.used(); }
    std::size_t downloadBytesHeld() const { return downloadBytes_; }
    std::size_t addressesKnown() const { return perAddress_.size(); }

private:
    struct PerAddress {
        std::size_t uploadBytes = 0;
        std::size_t downloadBytes = 0;
        std::size_t checks = 0;
        Clock::time_point hourStart{};
        std::size_t stored = 0;
        std::size_t storedBytes = 0;
        std::size_t retires = 0;
    };
    struct SharedPicture;
    class DownloadHold;

    PerAddress& entry(const std::string& address);
    // Starts a new hour for the address when the last one has passed, or at its first count.
    void roll(PerAddress& counts, Clock::time_point now);
    // Drops the address when nothing of it is held and its hour has passed.
    void forgetIfUnused(const std::string& address);

    const Limits& limits_;
    UploadBudget uploads_;
    std::size_t checks_ = 0;
    std::size_t downloadBytes_ = 0; // distinct pictures held by downloads
    std::unordered_map<std::string, PerAddress> perAddress_;
    std::unordered_map<std::string, std::weak_ptr<SharedPicture>> heldPictures_; // by title
};

// One connection's view of the shares: its address, and the shared tables.
struct ClientShare {
    std::shared_ptr<AddressShares> shares;
    std::string address;
};

} // namespace zanvik::server
