/*
 * Counts server resources per client address and in total: bytes of uploads in progress, bytes
 * held by downloads, waiting content checks, and stores and retires within an hourly window.
 * Entries in perAddress_ are created on first use through entry() and are dropped by
 * forgetIfUnused once nothing is held and no hourly window is still counting. A download is handed
 * out as PictureBytes that own a DownloadHold, and each hold shares one SharedPicture per title
 * through heldPictures_. Releasing the last copy therefore returns the bytes to both the address
 * and the total. The object must be owned by a shared_ptr.
 */
#include "server/addressshares.h"

namespace zanvik::server {

// The length of the rate window used by roll and forgetIfUnused.
constexpr auto hour = std::chrono::hours(1);

// A picture held by at least one download; counted once however many hold it.
struct AddressShares::SharedPicture {
    SharedPicture(std::shared_ptr<AddressShares> holder, std::string heldTitle, PictureBytes held)
        : owner(std::move(holder)), title(std::move(heldTitle)), bytes(std::move(held)) {
        // The total for all downloads counts this picture once, however many holds share it.
        owner->downloadBytes_ += bytes->size();
    }
    SharedPicture(const SharedPicture&) = delete;
    SharedPicture& operator=(const SharedPicture&) = delete;

    std::shared_ptr<AddressShares> owner;
    std::string title;
    PictureBytes bytes;

    ~SharedPicture() {
        owner->downloadBytes_ -= bytes->size();
        const auto found = owner->heldPictures_.find(title);
        // The title is erased only when its entry no longer points at a live picture, so an entry
        // that a later download has filled again stays.
        if (found != owner->heldPictures_.end() && found->second.expired()) {
            owner->heldPictures_.erase(found);
        }
    }
};

// One download's hold: the address's part, and the shared picture.
class AddressShares::DownloadHold {
public:
    DownloadHold(std::shared_ptr<SharedPicture> picture, std::string address)
        : picture_(std::move(picture)), address_(std::move(address)) {}
    ~DownloadHold() {
        auto& owner = *picture_->owner;
        // The address's share is returned per hold. Two downloads of one picture from one address
        // count its size twice here, but only once in downloadBytes_.
        owner.entry(address_).downloadBytes -= picture_->bytes->size();
        owner.forgetIfUnused(address_);
    }
    DownloadHold(const DownloadHold&) = delete;
    DownloadHold& operator=(const DownloadHold&) = delete;

    const std::vector<std::uint8_t>* bytes() const { return picture_->bytes.get(); }

private:
    std::shared_ptr<SharedPicture> picture_;
    std::string address_;
};

AddressShares::PerAddress& AddressShares::entry(const std::string& address) {
    // operator[] adds a zeroed entry for an address not yet counted, so callers that may leave
    // nothing counted call forgetIfUnused afterwards.
    return perAddress_[address];
}

void AddressShares::roll(PerAddress& counts, Clock::time_point now) {
    // A window with nothing counted restarts at now. The hour therefore begins at the first store
    // or retire, not at an old hourStart.
    const bool nothingCounted = counts.stored == 0 && counts.retires == 0;
    if (nothingCounted || now - counts.hourStart >= hour) {
        counts.hourStart = now;
        counts.stored = 0;
        counts.storedBytes = 0;
        counts.retires = 0;
    }
}

void AddressShares::forgetIfUnused(const std::string& address) {
    const auto found = perAddress_.find(address);
    if (found == perAddress_.end()) {
        return;
    }
    const auto& counts = found->second;
    // An entry whose hour still holds stores or retires is kept, so that forgetting it cannot
    // reset the address's hourly limits early.
    const bool rateInUse = counts.stored != 0 || counts.retires != 0;
    if (counts.uploadBytes == 0 && counts.downloadBytes == 0 && counts.checks == 0 &&
        (!rateInUse || Clock::now() - counts.hourStart >= hour)) {
        perAddress_.erase(found);
    }
}

std::optional<std::string> AddressShares::growUpload(const std::string& address, std::size_t held,
                                                     std::size_t wanted) {
    auto& counts = entry(address);
    // held is this upload's current share of uploadBytes, so others is what the address's other
    // uploads hold. For example, uploadBytes 5000 and held 2000 give others 3000; wanting 4000
    // against a limit of 6000 is then refused, since 3000 + 4000 = 7000.
    const std::size_t others = counts.uploadBytes - held;
    // Keeping or lowering the size (wanted <= held) is never refused by the per-address limit.
    if (wanted > held && others + wanted > limits_.maxUploadBytesInProgressPerAddress) {
        forgetIfUnused(address);
        return "more than " + std::to_string(limits_.maxUploadBytesInProgressPerAddress) +
               " bytes in the uploads in progress from " + address;
    }
    // The total is asked only after the per-address check passes, and the address's count changes
    // only when both agree.
    if (!uploads_.grow(held, wanted)) {
        forgetIfUnused(address);
        return "more than " + std::to_string(limits_.maxUploadBytesInProgress) +
               " bytes in all uploads in progress";
    }
    counts.uploadBytes = others + wanted;
    return std::nullopt;
}

void AddressShares::giveBackUpload(const std::string& address, std::size_t held) {
    // With nothing held there is nothing to return, and no entry is created for the address.
    if (held == 0) {
        return;
    }
    uploads_.giveBack(held);
    entry(address).uploadBytes -= held;
    forgetIfUnused(address);
}

PictureBytes AddressShares::holdDownload(const std::string& address, const std::string& title,
                                         const PictureBytes& found, std::string& why) {
    auto& counts = entry(address);
    const std::size_t size = found->size();
    if (counts.downloadBytes + size > limits_.maxDownloadBytesHeldPerAddress) {
        why = "more than " + std::to_string(limits_.maxDownloadBytesHeldPerAddress) +
              " bytes held by the downloads from " + address;
        forgetIfUnused(address);
        return nullptr;
    }
    // lock() on a title not yet held inserts an empty weak_ptr, which the refusal below erases
    // again.
    auto shared = heldPictures_[title].lock();
    if (shared == nullptr) {
        // The limit for all downloads is checked only for a picture not yet held, because a second
        // download of a held title adds nothing to downloadBytes_.
        if (downloadBytes_ + size > limits_.maxDownloadBytesHeld) {
            heldPictures_.erase(title);
            why = "more than " + std::to_string(limits_.maxDownloadBytesHeld) +
                  " bytes held by all downloads";
            forgetIfUnused(address);
            return nullptr;
        }
        // shared_from_this requires this object to be owned by a shared_ptr, and the picture keeps
        // the owner alive while any hold exists.
        shared = std::make_shared<SharedPicture>(shared_from_this(), title, found);
        heldPictures_[title] = shared;
    }
    counts.downloadBytes += size;
    auto hold = std::make_shared<DownloadHold>(std::move(shared), address);
    const auto* bytes = hold->bytes();
    // This uses the aliasing constructor: the pointer shows the bytes but owns the hold. Dropping
    // the last copy runs ~DownloadHold, and then ~SharedPicture if no other hold shares the
    // picture.
    return PictureBytes(std::move(hold), bytes); // shares the hold's lifetime
}

std::optional<std::string> AddressShares::beginCheck(const std::string& address) {
    auto& counts = entry(address);
    // Both refusals come before any count is raised, so a refused check changes nothing but may
    // drop an unused entry.
    if (checks_ >= limits_.maxChecksWaiting) {
        forgetIfUnused(address);
        return "more than " + std::to_string(limits_.maxChecksWaiting) + " content checks waiting";
    }
    if (counts.checks >= limits_.maxChecksWaitingPerAddress) {
        forgetIfUnused(address);
        return "more than " + std::to_string(limits_.maxChecksWaitingPerAddress) +
               " content checks waiting from " + address;
    }
    ++counts.checks;
    ++checks_;
    return std::nullopt;
}

void AddressShares::endCheck(const std::string& address) {
    // Each call must pair with a beginCheck that granted a check, because both counts are lowered
    // without a test.
    --entry(address).checks;
    --checks_;
    forgetIfUnused(address);
}

std::optional<std::string> AddressShares::storeRefusal(const std::string& address,
                                                       std::size_t bytes, Clock::time_point now) {
    auto& counts = entry(address);
    roll(counts, now);
    std::optional<std::string> why;
    // The picture count is tested before the bytes. With a limit of 10 pictures and 10 already
    // stored, the count reason is given even when the bytes would also exceed their limit.
    if (counts.stored + 1 > limits_.maxStoredPerAddressPerHour) {
        why = "more than " + std::to_string(limits_.maxStoredPerAddressPerHour) +
              " pictures stored from " + address + " in an hour";
    } else if (counts.storedBytes + bytes > limits_.maxStoredBytesPerAddressPerHour) {
        why = "more than " + std::to_string(limits_.maxStoredBytesPerAddressPerHour) +
              " bytes stored from " + address + " in an hour";
    }
    // This only checks and records nothing. noteStored counts a store once it has happened, so a
    // refused store uses none of the hour.
    forgetIfUnused(address);
    return why;
}

void AddressShares::noteStored(const std::string& address, std::size_t bytes,
                               Clock::time_point now) {
    auto& counts = entry(address);
    roll(counts, now);
    ++counts.stored;
    counts.storedBytes += bytes;
}

bool AddressShares::takeRetire(const std::string& address, Clock::time_point now) {
    auto& counts = entry(address);
    roll(counts, now);
    // A refused retire still rolls the window but counts nothing.
    if (counts.retires >= limits_.maxRetiresPerAddressPerHour) {
        return false;
    }
    ++counts.retires;
    return true;
}

} // namespace zanvik::server
