/*
 * Owns a SQLite connection and a prepared statement, releasing each in its destructor.
 * SqliteDatabase opens the file read-write, creating it when needed, and keeps the open error's
 * text when that fails. A SqliteStatement is prepared only against an open database and is
 * otherwise left null, so step() then returns SQLITE_MISUSE. Callers bind, step, read columns, and
 * call reset() before running a statement again.
 */
#include "server/sqlitehandles.h"

namespace zanvik::server {

SqliteDatabase::SqliteDatabase(const std::string& path, int busyTimeoutMs) {
    sqlite3* db = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result == SQLITE_OK) {
        db_ = db;
        sqlite3_busy_timeout(db_, busyTimeoutMs);
    } else {
        // A failed open can still return a handle whose message is more precise than the code's
        // generic text, so that message is read before the handle is closed.
        openError_ = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        sqlite3_close(db);
    }
}

SqliteDatabase::~SqliteDatabase() {
    // sqlite3_close accepts null, so a database whose open failed needs no check here.
    sqlite3_close(db_);
}

std::string SqliteDatabase::error() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : openError_;
}

bool SqliteDatabase::execute(const char* sql) {
    return db_ != nullptr && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, const char* sql) {
    if (db.ok()) {
        // A failed prepare leaves statement_ null, which ok() reports; the reason is then on the
        // database's error().
        sqlite3_prepare_v2(db.get(), sql, -1, &statement_, nullptr);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    // Reset alone keeps the old values, so clearing them makes every parameter NULL until it is
    // bound again.
    sqlite3_clear_bindings(statement_);
}

void SqliteStatement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    // A zero-length blob must still bind as a blob, not as NULL: give it a valid pointer.
    static constexpr std::uint8_t none = 0;
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the caller's buffer may go
    // away right after.
    sqlite3_bind_blob64(statement_, index, bytes.empty() ? &none : bytes.data(), bytes.size(),
                        SQLITE_TRANSIENT);
}

void SqliteStatement::bindBlob(int index, std::string_view bytes) {
    bindBlob(index, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void SqliteStatement::bindInt(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

int SqliteStatement::step() {
    return statement_ != nullptr ? sqlite3_step(statement_) : SQLITE_MISUSE;
}

std::span<const std::uint8_t> SqliteStatement::columnBlob(int index) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
    // The size is read after the pointer, so it matches the blob form the pointer was taken in.
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, index));
    // SQLite gives a null pointer both for a NULL column and for a zero-length blob; both come
    // back as an empty span.
    return data != nullptr ? std::span(data, size) : std::span<const std::uint8_t>();
}

std::string_view SqliteStatement::columnText(int index) {
    const auto bytes = columnBlob(index);
    // The view has no terminating zero, and it lasts only until the next step, reset or finalize.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::int64_t SqliteStatement::columnInt(int index) {
    return sqlite3_column_int64(statement_, index);
}

} // namespace zanvik::server
