#include "server/picturestore.h"

#include "protocol/protocolconstants.h"
#include "server/freetitle.h"
#include "server/limits.h"

namespace zanvik::server {
namespace {

// AUTOINCREMENT keeps ids rising even after deletions, so ORDER BY id DESC lists newest first.
// Titles are BLOBs, so GBK bytes are compared exactly as stored. WAL with synchronous FULL makes
// each commit durable before it returns.
constexpr const char* schema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = FULL;
CREATE TABLE IF NOT EXISTS pictures (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title BLOB NOT NULL UNIQUE,
    bytes BLOB NOT NULL,
    stored_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')));
CREATE TABLE IF NOT EXISTS retired (title BLOB PRIMARY KEY);
CREATE TABLE IF NOT EXISTS facts (name TEXT PRIMARY KEY, value INTEGER);
)sql";

} // namespace

PictureStore::PictureStore(const std::string& folder, std::chrono::milliseconds busyTimeout)
    : db_(folder + "/pictures.db", static_cast<int>(busyTimeout.count())),
      cache_(pictureCacheBytes) {
    // A failed open leaves dataVersionQuery_ null, so callers must check error() before any other
    // call.
    if (!db_.ok() || !db_.execute(schema)) {
        error_ = "cannot open the store in " + folder + ": " + db_.error();
        return;
    }
    // Prepared once and reused, since the version is compared before every answer.
    dataVersionQuery_ = std::make_unique<SqliteStatement>(db_, "PRAGMA data_version");
    // The count starts from the table, so the cap in retire holds across restarts.
    SqliteStatement count(db_, "SELECT COUNT(*) FROM retired");
    if (count.step() == SQLITE_ROW) {
        retiredCount_ = count.columnInt(0);
    }
}

void PictureStore::forgetIfChangedElsewhere() {
    dataVersionQuery_->reset();
    const bool read = dataVersionQuery_->step() == SQLITE_ROW;
    const auto version = read ? dataVersionQuery_->columnInt(0) : -1;
    dataVersionQuery_->reset(); // a statement left at a row would hold its read snapshot open
    // A failed read counts as a change, so the caches are dropped rather than trusted. Example:
    // the last read gave 3, an admin command deletes a picture and commits, the next read gives 4,
    // and both the title list and the cached bytes are forgotten.
    if (!read || version != dataVersion_) {
        titleList_.reset();
        cache_.clear();
    }
    dataVersion_ = version;
}

std::shared_ptr<const std::string> PictureStore::titleListMessage() {
    forgetIfChangedElsewhere();
    // Built once and shared until a local write or an outside change resets it.
    if (titleList_ != nullptr) {
        return titleList_;
    }
    std::string message(protocol::titleListTag);
    SqliteStatement query(db_, "SELECT title FROM pictures ORDER BY id DESC");
    bool first = true;
    int step = SQLITE_ROW;
    while ((step = query.step()) == SQLITE_ROW) {
        const auto title = query.columnText(0);
        if (!first) {
            message += ',';
        }
        message += title;
        first = false;
    }
    if (step != SQLITE_DONE) {
        return nullptr; // a list cut short by an error would hide pictures
    }
    titleList_ = std::make_shared<const std::string>(std::move(message));
    return titleList_;
}

PictureCatalog::Lookup PictureStore::picture(std::string_view title) {
    forgetIfChangedElsewhere();
    // A hit skips SQLite; the version check above has already dropped anything another process may
    // have deleted.
    if (auto cached = cache_.find(title)) {
        return {std::move(cached)};
    }
    SqliteStatement query(db_, "SELECT bytes FROM pictures WHERE title = ?1");
    query.bindBlob(1, title);
    const int step = query.step();
    if (step != SQLITE_ROW) {
        // SQLITE_DONE with no row means the title is not held; any other step code is a store
        // failure.
        return {nullptr, step != SQLITE_DONE};
    }
    const auto bytes = query.columnBlob(0);
    // The bytes are copied into a shared vector so that the cache and the caller can hold them
    // after the query goes away.
    auto picture = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    cache_.keep(title, picture);
    return {std::move(picture)};
}

bool PictureStore::titleTaken(std::string_view title) {
    SqliteStatement query(db_, "SELECT 1 FROM pictures WHERE title = ?1 "
                               "UNION ALL SELECT 1 FROM retired WHERE title = ?1");
    query.bindBlob(1, title);
    return query.step() != SQLITE_DONE; // a row, or an error: refuse rather than guess
}

PictureCatalog::StoreResult PictureStore::insertIfFree(std::string_view title,
                                                       std::span<const std::uint8_t> bytes) {
    // Callers hold the write lock from BEGIN IMMEDIATE, so no other process can take the title
    // between this check and the insert.
    if (titleTaken(title)) {
        return StoreResult::titleTaken;
    }
    SqliteStatement insert(db_, "INSERT INTO pictures (title, bytes) VALUES (?1, ?2)");
    insert.bindBlob(1, title);
    insert.bindBlob(2, bytes);
    return insert.step() == SQLITE_DONE ? StoreResult::stored : StoreResult::failed;
}

PictureCatalog::StoreResult PictureStore::store(std::string_view title,
                                                std::span<const std::uint8_t> bytes) {
    if (!db_.execute("BEGIN IMMEDIATE")) {
        return StoreResult::failed;
    }
    StoreResult result = insertIfFree(title, bytes);
    // A refused title or a failed commit rolls back. A stored picture whose commit failed is
    // reported as failed, since nothing was kept.
    if (result != StoreResult::stored || !db_.execute("COMMIT")) {
        db_.execute("ROLLBACK");
        return result == StoreResult::stored ? StoreResult::failed : result;
    }
    // Only the title list is reset: a missing title is never cached, so the cache holds nothing
    // under the new one.
    titleList_.reset();
    return result;
}

// BEGIN IMMEDIATE takes the file's write lock, so no other process stores between the look-up
// of a candidate and its insert.
PictureCatalog::StoredTitle PictureStore::storeUnderFreeTitle(std::string_view title,
                                                              std::span<const std::uint8_t> bytes,
                                                              std::size_t maxTitleBytes) {
    if (!db_.execute("BEGIN IMMEDIATE")) {
        return std::nullopt;
    }
    StoredTitle used;
    // Example: if the first two candidates are taken, both give titleTaken and the loop goes on;
    // the third is stored and ends it. A failure ends the loop with nothing used, and an empty
    // candidate means no more can be made.
    for (int n = 1; n <= lastTitleCandidate; ++n) {
        const auto candidate = titleCandidate(title, n, maxTitleBytes);
        if (candidate.empty()) {
            break;
        }
        const auto result = insertIfFree(candidate, bytes);
        if (result == StoreResult::stored) {
            used = candidate;
        }
        if (result != StoreResult::titleTaken) {
            break;
        }
    }
    // Nothing stored, or the commit failed: roll back so that no picture is left.
    if (!used || !db_.execute("COMMIT")) {
        db_.execute("ROLLBACK");
        return std::nullopt;
    }
    titleList_.reset();
    return used;
}

void PictureStore::retireAll(const std::vector<std::string>& titles) {
    // One transaction around all the inserts makes them a single commit rather than one per title;
    // retire's own statements run inside it.
    if (!db_.execute("BEGIN IMMEDIATE")) {
        return;
    }
    for (const auto& title : titles) {
        retire(title);
    }
    if (!db_.execute("COMMIT")) {
        db_.execute("ROLLBACK");
    }
}

std::optional<std::uint64_t> PictureStore::storedBytes() {
    // The database's size in bytes, as its page count times its page size.
    SqliteStatement query(db_, "SELECT page_count * page_size FROM pragma_page_count(), "
                               "pragma_page_size()");
    if (query.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(query.columnInt(0));
}

void PictureStore::retire(std::string_view title) {
    // Past the cap a title is not remembered; retiring is best effort.
    if (retiredCount_ >= static_cast<std::int64_t>(maxRetiredTitles)) {
        return;
    }
    SqliteStatement insert(db_, "INSERT OR IGNORE INTO retired (title) VALUES (?1)");
    insert.bindBlob(1, title);
    // sqlite3_changes is 0 when OR IGNORE skipped a title that was already retired, so a duplicate
    // leaves the count unchanged.
    if (insert.step() == SQLITE_DONE && sqlite3_changes(db_.get()) > 0) {
        ++retiredCount_;
    }
}

std::optional<std::vector<PictureCatalog::Entry>> PictureStore::entries() {
    std::vector<Entry> result;
    SqliteStatement query(db_, "SELECT title, length(bytes) FROM pictures ORDER BY id DESC");
    int step = SQLITE_ROW;
    while ((step = query.step()) == SQLITE_ROW) {
        result.push_back({std::string(query.columnText(0)), query.columnInt(1)});
    }
    if (step != SQLITE_DONE) {
        return std::nullopt;
    }
    return result;
}

bool PictureStore::remove(std::string_view title) {
    if (!db_.execute("BEGIN IMMEDIATE")) {
        return false;
    }
    SqliteStatement erase(db_, "DELETE FROM pictures WHERE title = ?1");
    erase.bindBlob(1, title);
    // Zero changed rows means the title was not stored; that rolls back and reports false.
    const bool removed = erase.step() == SQLITE_DONE && sqlite3_changes(db_.get()) > 0;
    if (removed) {
        // Retired in the same transaction, so a removed title can never be stored again. This
        // insert does not raise retiredCount_.
        SqliteStatement insert(db_, "INSERT OR IGNORE INTO retired (title) VALUES (?1)");
        insert.bindBlob(1, title);
        insert.step();
    }
    if (!removed || !db_.execute("COMMIT")) {
        db_.execute("ROLLBACK");
        return false;
    }
    titleList_.reset();
    // Cleared whole, since the cache has no way to drop one title.
    cache_.clear();
    return true;
}

bool PictureStore::forEachPicture(
    const std::function<bool(std::string_view, std::span<const std::uint8_t>)>& visit) {
    SqliteStatement query(db_, "SELECT title, bytes FROM pictures ORDER BY id DESC");
    int step = SQLITE_ROW;
    while ((step = query.step()) == SQLITE_ROW) {
        if (!visit(query.columnText(0), query.columnBlob(1))) {
            // A visitor that stops early is not a failure, so this still returns true.
            return true;
        }
    }
    // Any ending other than SQLITE_DONE means some rows were left unvisited.
    return step == SQLITE_DONE;
}

bool PictureStore::needsSeeding() {
    // Seeding is needed only when the table is empty and the 'seeded' fact is missing, so a store
    // emptied by removals is not filled with samples again.
    SqliteStatement query(db_, "SELECT (SELECT COUNT(*) FROM pictures) = 0 AND "
                               "NOT EXISTS (SELECT 1 FROM facts WHERE name = 'seeded')");
    return query.step() == SQLITE_ROW && query.columnInt(0) != 0;
}

void PictureStore::markSeeded() {
    // OR REPLACE makes a second call harmless.
    db_.execute("INSERT OR REPLACE INTO facts (name, value) VALUES ('seeded', 1)");
}

} // namespace zanvik::server
