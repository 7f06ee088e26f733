#pragma once

#include "server/pghandles.h"
#include "server/picturecache.h"
#include "server/picturecatalog.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace zanvik::server {

// The pictures in a PostgreSQL database that several server instances share. One table holds
// every title ever used, with its picture's bytes (bytea) or none when the title is retired, so
// that one unique constraint keeps any two instances from ever storing two pictures under one
// title or a picture under a retired one. Each picture is stored by one statement, so it is
// visible to every instance exactly once its transaction has committed.
//
// Nothing cached here can go stale: every store and removal bumps a counter in the same
// transaction, and each title list and picture look-up reads the counters first (one small
// query), dropping the cached list when anything changed and the cached pictures when a
// picture was removed.
//
// When the database goes away, every operation fails (and is logged once) until a reconnect,
// tried on later calls at most twice a second, succeeds.
class PostgresStore final : public PictureCatalog {
public:
    // Connects and creates the tables when needed; check error().
    // statementTimeout: the longest one statement may run (see Limits::databaseTimeout).
    explicit PostgresStore(std::string conninfo,
                           std::chrono::milliseconds statementTimeout = std::chrono::seconds(2));

    // Empty when the store works; otherwise why it does not, in one line.
    const std::string& error() const { return error_; }

    std::shared_ptr<const std::string> titleListMessage() override;
    Lookup picture(std::string_view title) override;
    bool titleTaken(std::string_view title) override;
    StoreResult store(std::string_view title, std::span<const std::uint8_t> bytes) override;
    StoredTitle storeUnderFreeTitle(std::string_view title, std::span<const std::uint8_t> bytes,
                                    std::size_t maxTitleBytes) override;
    void retire(std::string_view title) override;
    std::optional<std::vector<Entry>> entries() override;
    bool remove(std::string_view title) override;
    bool forEachPicture(const std::function<bool(std::string_view title,
                                                 std::span<const std::uint8_t>)>& visit) override;
    bool needsSeeding() override;
    void markSeeded() override;

private:
    // Reads the change counters and drops what they show to be stale. False when the database
    // cannot answer.
    bool refreshCaches();
    // Logs when the database goes away and when it is back; gives whether the result is ok.
    bool noteOutcome(const PgResult& result);

    PgConnection db_;
    std::string error_;
    std::shared_ptr<const std::string> titleList_; // null when it must be built again
    std::int64_t listChanges_ = -1;                // the counter titleList_ was built at
    PictureCache cache_;
    std::int64_t cacheRemovals_ = -1; // the counter the cached pictures are valid for
    std::int64_t retiredCount_ = 0;   // this instance's view; see retire()
    bool reachable_ = true;
};

} // namespace zanvik::server
