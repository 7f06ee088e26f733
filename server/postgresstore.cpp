#include "server/postgresstore.h"

#include "protocol/protocolconstants.h"
#include "server/freetitle.h"
#include "server/limits.h"
#include "server/logline.h"

#include <random>

namespace zanvik::server {
namespace {

// Created under an advisory lock held around the whole (committed) creation, so instances
// starting together do not race on the catalog: CREATE ... IF NOT EXISTS is not safe against a
// concurrent creation that has not committed yet.
constexpr const char* schemaLock = "SELECT pg_advisory_lock(11342)";
constexpr const char* schemaUnlock = "SELECT pg_advisory_unlock(11342)";
constexpr const char* schema = R"sql(
SET client_min_messages = warning;
CREATE TABLE IF NOT EXISTS pictures (
    id bigserial PRIMARY KEY,
    title bytea NOT NULL UNIQUE,
    bytes bytea, -- NULL: the title is retired (deleted, or asked for and never held)
    stored_at timestamptz NOT NULL DEFAULT now());
ALTER TABLE pictures ALTER COLUMN bytes SET STORAGE EXTERNAL; -- JPEG does not compress
CREATE INDEX IF NOT EXISTS pictures_listed ON pictures (id DESC) WHERE bytes IS NOT NULL;
CREATE TABLE IF NOT EXISTS facts (name text PRIMARY KEY, value bigint NOT NULL);
INSERT INTO facts (name, value) VALUES ('changes', 0), ('removals', 0) ON CONFLICT DO NOTHING;
)sql";

// Inserts a picture under a title unless the title exists, bumping the change counter in the
// same statement (and so the same transaction). One row when it was stored.
constexpr const char* insertPicture = R"sql(
WITH added AS (
    INSERT INTO pictures (title, bytes) VALUES ($1, $2) ON CONFLICT (title) DO NOTHING
    RETURNING id),
bump AS (
    UPDATE facts SET value = value + 1
    WHERE name = 'changes' AND EXISTS (SELECT 1 FROM added))
SELECT id FROM added
)sql";

constexpr const char* removePicture = R"sql(
WITH gone AS (
    UPDATE pictures SET bytes = NULL WHERE title = $1 AND bytes IS NOT NULL RETURNING id),
bump AS (
    UPDATE facts SET value = value + 1
    WHERE name IN ('changes', 'removals') AND EXISTS (SELECT 1 FROM gone))
SELECT id FROM gone
)sql";

// Every title: a client of ours takes the whole list; the tagged protocol's is cut from it.
const std::string titleListQuery =
    "SELECT title FROM pictures WHERE bytes IS NOT NULL ORDER BY id DESC";

// The statements every title list, download and upload runs, prepared once per connection.
const std::string countersStatement = "counters";
const std::string titleListStatement = "title_list";
const std::string pictureStatement = "picture";
const std::string insertStatement = "insert_picture";

std::string_view viewOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string bigintParameter(std::int64_t value) {
    std::string bytes(8, '\0');
    for (int i = 7; i >= 0; --i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

} // namespace

PostgresStore::PostgresStore(std::string conninfo, std::chrono::milliseconds statementTimeout)
    : db_(std::move(conninfo), statementTimeout), cache_(pictureCacheBytes) {
    if (!db_.ok()) {
        error_ = "cannot reach the database: " + db_.error();
        return;
    }
    const bool locked = db_.execute(schemaLock);
    const bool created = locked && db_.execute(schema); // one transaction, committed here
    const std::string why = db_.error();
    db_.execute(schemaUnlock);
    if (!created) {
        error_ = "cannot create the tables in the database: " + why;
        return;
    }
    db_.prepare(countersStatement, "SELECT (SELECT value FROM facts WHERE name = 'changes'), "
                                   "(SELECT value FROM facts WHERE name = 'removals')");
    db_.prepare(titleListStatement, titleListQuery);
    db_.prepare(pictureStatement,
                "SELECT bytes FROM pictures WHERE title = $1 AND bytes IS NOT NULL");
    db_.prepare(insertStatement, insertPicture);
    const auto retired = db_.run("SELECT count(*) FROM pictures WHERE bytes IS NULL");
    if (retired.ok() && retired.rows() == 1) {
        retiredCount_ = retired.bigint(0, 0);
    }
}

bool PostgresStore::noteOutcome(const PgResult& result) {
    const bool ok = result.ok();
    // A failure on a live connection is the statement's own (a constraint, say), not an outage.
    const bool away = !ok && !db_.ok();
    if (away && reachable_) {
        logLine("database unavailable: " + db_.error());
    } else if (ok && !reachable_) {
        logLine("database reachable again");
    }
    if (away || ok) {
        reachable_ = ok;
    }
    return ok;
}

bool PostgresStore::refreshCaches() {
    const auto counters = db_.runPrepared(countersStatement);
    if (!noteOutcome(counters) || counters.rows() != 1) {
        titleList_.reset();
        cache_.clear();
        cacheRemovals_ = -1;
        return false;
    }
    const auto changes = counters.bigint(0, 0);
    const auto removals = counters.bigint(0, 1);
    if (changes != listChanges_) {
        titleList_.reset();
        listChanges_ = changes;
    }
    if (removals != cacheRemovals_) {
        cache_.clear();
        cacheRemovals_ = removals;
    }
    return true;
}

std::shared_ptr<const std::string> PostgresStore::titleListMessage() {
    if (!refreshCaches()) {
        return nullptr;
    }
    if (titleList_ != nullptr) {
        return titleList_;
    }
    // Read after the counters: a picture committed in between is listed now and makes the
    // next call build the list again, never the other way round.
    const auto rows = db_.runPrepared(titleListStatement);
    if (!noteOutcome(rows)) {
        return nullptr;
    }
    std::string message(protocol::titleListTag);
    for (int row = 0; row < rows.rows(); ++row) {
        const auto title = rows.text(row, 0);
        if (row != 0) {
            message += ',';
        }
        message += title;
    }
    titleList_ = std::make_shared<const std::string>(std::move(message));
    return titleList_;
}

PictureCatalog::Lookup PostgresStore::picture(std::string_view title) {
    if (!refreshCaches()) {
        return {nullptr, true};
    }
    if (auto cached = cache_.find(title)) {
        return {std::move(cached)};
    }
    const auto rows = db_.runPrepared(pictureStatement, {title});
    if (!noteOutcome(rows)) {
        return {nullptr, true};
    }
    if (rows.rows() != 1) {
        return {nullptr};
    }
    const auto bytes = rows.bytes(0, 0);
    auto picture = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    cache_.keep(title, picture);
    return {std::move(picture)};
}

bool PostgresStore::titleTaken(std::string_view title) {
    const auto rows = db_.run("SELECT 1 FROM pictures WHERE title = $1", {title});
    return !noteOutcome(rows) || rows.rows() != 0; // unknown counts as taken
}

PictureCatalog::StoreResult PostgresStore::store(std::string_view title,
                                                 std::span<const std::uint8_t> bytes) {
    const auto rows = db_.runPrepared(insertStatement, {title, viewOf(bytes)});
    if (!noteOutcome(rows)) {
        return StoreResult::failed;
    }
    return rows.rows() == 1 ? StoreResult::stored : StoreResult::titleTaken;
}

// The picture's bytes go to the database once: inserted under a placeholder title that no real
// title can be (it starts with a zero byte), then renamed to the first candidate that is free,
// all in one transaction, so no other instance ever sees the placeholder. A candidate that
// another instance takes meanwhile makes the rename wait for that one's end and then fail on
// the unique index; the savepoint undoes just that rename and the next candidate is tried.
PictureCatalog::StoredTitle PostgresStore::storeUnderFreeTitle(std::string_view title,
                                                               std::span<const std::uint8_t> bytes,
                                                               std::size_t maxTitleBytes) {
    if (!noteOutcome(db_.run("BEGIN"))) {
        return std::nullopt;
    }
    const auto giveUp = [this] {
        db_.execute("ROLLBACK");
        return std::nullopt;
    };
    std::random_device random;
    std::string placeholder(1, '\0');
    for (int i = 0; i < 4; ++i) {
        placeholder += bigintParameter(static_cast<std::int64_t>(random()));
    }
    const auto staged = db_.run("INSERT INTO pictures (title, bytes) VALUES ($1, $2) RETURNING id",
                                {placeholder, viewOf(bytes)});
    if (!noteOutcome(staged) || staged.rows() != 1) {
        return giveUp();
    }
    const auto id = bigintParameter(staged.bigint(0, 0));
    for (int n = 1; n <= lastTitleCandidate; ++n) {
        auto candidate = titleCandidate(title, n, maxTitleBytes);
        if (candidate.empty() || !noteOutcome(db_.run("SAVEPOINT candidate"))) {
            break;
        }
        const auto renamed = db_.run("UPDATE pictures SET title = $1 WHERE id = $2 AND NOT EXISTS "
                                     "(SELECT 1 FROM pictures WHERE title = $1) RETURNING id",
                                     {candidate, id});
        if (renamed.ok() && renamed.rows() == 1) {
            if (!noteOutcome(
                    db_.run("UPDATE facts SET value = value + 1 WHERE name = 'changes'")) ||
                !noteOutcome(db_.run("COMMIT"))) {
                return giveUp();
            }
            return candidate;
        }
        if (!renamed.ok() && renamed.sqlState() != "23505") { // not a unique violation
            noteOutcome(renamed);
            break;
        }
        if (!noteOutcome(db_.run("ROLLBACK TO SAVEPOINT candidate"))) {
            break;
        }
    }
    return giveUp();
}

// The count is this instance's: each instance stops retiring at the limit on its own, so the
// table holds at most the limit times the number of instances.
void PostgresStore::retire(std::string_view title) {
    if (retiredCount_ >= static_cast<std::int64_t>(maxRetiredTitles)) {
        return;
    }
    const auto rows = db_.run("INSERT INTO pictures (title, bytes) VALUES ($1, NULL) "
                              "ON CONFLICT (title) DO NOTHING RETURNING id",
                              {title});
    if (noteOutcome(rows) && rows.rows() == 1) {
        ++retiredCount_;
    }
}

std::optional<std::vector<PictureCatalog::Entry>> PostgresStore::entries() {
    const auto rows = db_.run("SELECT title, octet_length(bytes)::bigint FROM pictures "
                              "WHERE bytes IS NOT NULL ORDER BY id DESC");
    if (!noteOutcome(rows)) {
        return std::nullopt;
    }
    std::vector<Entry> result;
    for (int row = 0; row < rows.rows(); ++row) {
        result.push_back({std::string(rows.text(row, 0)), rows.bigint(row, 1)});
    }
    return result;
}

bool PostgresStore::remove(std::string_view title) {
    const auto rows = db_.run(removePicture, {title});
    return noteOutcome(rows) && rows.rows() == 1;
}

// One picture at a time, so that exporting a large store never holds more than one in memory.
bool PostgresStore::forEachPicture(
    const std::function<bool(std::string_view, std::span<const std::uint8_t>)>& visit) {
    const auto ids = db_.run("SELECT id FROM pictures WHERE bytes IS NOT NULL ORDER BY id DESC");
    if (!noteOutcome(ids)) {
        return false;
    }
    for (int row = 0; row < ids.rows(); ++row) {
        const auto id = bigintParameter(ids.bigint(row, 0));
        const auto picture =
            db_.run("SELECT title, bytes FROM pictures WHERE id = $1 AND bytes IS NOT NULL", {id});
        if (!noteOutcome(picture)) {
            return false;
        }
        if (picture.rows() == 1 && !visit(picture.text(0, 0), picture.bytes(0, 1))) {
            return true;
        }
    }
    return true;
}

bool PostgresStore::needsSeeding() {
    const auto rows =
        db_.run("SELECT NOT EXISTS (SELECT 1 FROM pictures WHERE bytes IS NOT NULL) AND "
                "NOT EXISTS (SELECT 1 FROM facts WHERE name = 'seeded')");
    return noteOutcome(rows) && rows.rows() == 1 && !rows.bytes(0, 0).empty() &&
           rows.bytes(0, 0)[0] != 0;
}

void PostgresStore::markSeeded() {
    noteOutcome(db_.run("INSERT INTO facts (name, value) VALUES ('seeded', 1) "
                        "ON CONFLICT (name) DO NOTHING"));
}

} // namespace zanvik::server
