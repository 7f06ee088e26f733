#pragma once

#include "server/picturecache.h"
#include "server/picturecatalog.h"
#include "server/sqlitehandles.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace zanvik::server {

// The pictures, kept in one SQLite file (WAL mode, synchronous FULL): a picture is written in one
// transaction after its upload ended, so a crash at any moment leaves every stored picture whole
// and no partial one. Several processes may open the same file: the admin commands work while
// the server runs, and the server notices their changes before its next answer.
class PictureStore final : public PictureCatalog {
public:
    // Opens or creates the store file "pictures.db" in the folder; check error().
    // busyTimeout: how long a statement waits for another process's write lock (an admin
    // command) before it fails; the server's event loop waits that long at most.
    explicit PictureStore(const std::string& folder,
                          std::chrono::milliseconds busyTimeout = std::chrono::seconds(5));

    // Empty when the store works; otherwise why it does not.
    const std::string& error() const { return error_; }

    std::shared_ptr<const std::string> titleListMessage() override;
    Lookup picture(std::string_view title) override;
    bool titleTaken(std::string_view title) override;
    StoreResult store(std::string_view title, std::span<const std::uint8_t> bytes) override;
    StoredTitle storeUnderFreeTitle(std::string_view title, std::span<const std::uint8_t> bytes,
                                    std::size_t maxTitleBytes) override;
    void retire(std::string_view title) override;
    void retireAll(const std::vector<std::string>& titles) override;
    std::optional<std::uint64_t> storedBytes() override;
    std::optional<std::vector<Entry>> entries() override;
    bool remove(std::string_view title) override;
    bool forEachPicture(const std::function<bool(std::string_view title,
                                                 std::span<const std::uint8_t>)>& visit) override;
    bool needsSeeding() override;
    void markSeeded() override;

private:
    // Forgets the cached title list and pictures when another process changed the store.
    void forgetIfChangedElsewhere();
    // Inside a write transaction: inserts unless the title is stored or retired.
    StoreResult insertIfFree(std::string_view title, std::span<const std::uint8_t> bytes);

    std::string error_;
    SqliteDatabase db_;
    std::unique_ptr<SqliteStatement> dataVersionQuery_;
    std::shared_ptr<const std::string> titleList_; // null when it must be built again
    // A title's picture never changes (titles are never reused), so only a deletion by another
    // process makes an entry stale; see forgetIfChangedElsewhere.
    PictureCache cache_;
    std::int64_t dataVersion_ = -1;
    std::int64_t retiredCount_ = 0;
};

} // namespace zanvik::server
