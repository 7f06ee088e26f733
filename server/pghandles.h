#pragma once

#include <chrono>
#include <cstdint>
#include <libpq-fe.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanvik::server {

// Owns one query result of libpq. Cleared in the destructor. Every column is read in binary
// form (the queries ask for binary results), so bytea arrives as its raw bytes.
class PgResult final {
public:
    explicit PgResult(PGresult* result) : result_(result) {}
    ~PgResult() { PQclear(result_); }
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult& operator=(PgResult&&) = delete;

    // True when the statement ran: rows returned, or a command completed.
    bool ok() const;
    // The five-character SQLSTATE of a failure ("23505": unique violation), or empty.
    std::string sqlState() const;
    std::string error() const;
    int rows() const { return result_ != nullptr ? PQntuples(result_) : 0; }
    bool isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
    std::span<const std::uint8_t> bytes(int row, int column) const;
    std::string_view text(int row, int column) const;
    // A bigint (int8) column.
    std::int64_t bigint(int row, int column) const;

private:
    PGresult* result_;
};

// One connection to PostgreSQL that reconnects by itself: after the connection broke, the next
// call tries once to connect again, at most once per reconnectPause, and fails at once in
// between, so that a database that is away costs the server's event loop no waiting.
class PgConnection final {
public:
    // Connects at once; check ok() and error(). conninfo is a libpq connection string or URI.
    // A statement that runs longer than statementTimeout is cancelled by the server.
    explicit PgConnection(std::string conninfo,
                          std::chrono::milliseconds statementTimeout = std::chrono::seconds(2));
    ~PgConnection() { PQfinish(conn_); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool ok() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }
    std::string error() const;
    // Makes sure the connection is up, reconnecting when it broke and the pause has passed.
    // False when it is not up.
    bool ready();
    // Runs one statement with binary parameters (bytea or text bytes, never NULL) and binary
    // results. A failed statement gives a result whose ok() is false.
    PgResult run(const char* sql, const std::vector<std::string_view>& parameters = {});
    // Runs statements that return nothing and take no parameters; false on error.
    bool execute(const char* sql);
    // Prepares a statement under a name, now and again after every reconnect, so that a hot
    // query is parsed and planned once per connection instead of once per call.
    void prepare(std::string name, std::string sql);
    // Runs a statement prepared under name, as run() does.
    PgResult runPrepared(const std::string& name,
                         const std::vector<std::string_view>& parameters = {});

private:
    struct Prepared {
        std::string name;
        std::string sql;
    };
    void connect();
    PgResult send(const char* sql, const std::string* name,
                  const std::vector<std::string_view>& parameters);

    std::string conninfo_;
    std::vector<Prepared> prepared_;
    PGconn* conn_ = nullptr;
    std::string options_; // the session settings sent with every connection
    std::int64_t lastAttemptMs_ = 0;
    std::int64_t pauseMs_ = 250; // before the next attempt; doubled by each failed one
};

} // namespace zanvik::server
