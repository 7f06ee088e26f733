#include "server/pghandles.h"

#include <algorithm>
#include <chrono>

namespace zanvik::server {
namespace {

// How long a connection attempt may take: a database on another machine that does not answer
// must not hold the event loop longer than this (libpq's connect_timeout, in seconds).
constexpr const char* connectTimeoutSeconds = "3";
// A broken connection is tried again at most this often, so a database that is away costs one
// failed attempt per pause, not one per client message. Each failed attempt doubles the pause,
// up to the longest, so that a host that drops every packet (each attempt then waits the whole
// connect_timeout) holds the event loop for a small part of the time only.
constexpr std::int64_t reconnectPauseMs = 500;
constexpr std::int64_t longestReconnectPauseMs = 16000;
// A database host that vanishes without a reset is noticed by the kernel: sent data that stays
// unacknowledged for tcp_user_timeout ends the connection (so a statement waits that long at
// most), and an idle connection is probed by keepalives (after 5 s, every 2 s, given up after
// 2 lost probes).
constexpr const char* userTimeoutMs = "5000";
constexpr const char* keepAliveIdleSeconds = "5";
constexpr const char* keepAliveIntervalSeconds = "2";
constexpr const char* keepAliveCount = "2";

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

bool PgResult::ok() const {
    const auto status = result_ != nullptr ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

std::string PgResult::sqlState() const {
    const char* state =
        result_ != nullptr ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return state != nullptr ? state : "";
}

std::string PgResult::error() const {
    return result_ != nullptr ? PQresultErrorMessage(result_) : "no result";
}

std::span<const std::uint8_t> PgResult::bytes(int row, int column) const {
    const auto* data = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result_, row, column));
    return {data, static_cast<std::size_t>(PQgetlength(result_, row, column))};
}

std::string_view PgResult::text(int row, int column) const {
    const auto raw = bytes(row, column);
    return {reinterpret_cast<const char*>(raw.data()), raw.size()};
}

std::int64_t PgResult::bigint(int row, int column) const {
    const auto raw = bytes(row, column);
    if (raw.size() != 8) {
        return 0;
    }
    std::uint64_t value = 0;
    for (const auto byte : raw) {
        value = (value << 8) | byte; // network byte order
    }
    return static_cast<std::int64_t>(value);
}

PgConnection::PgConnection(std::string conninfo, std::chrono::milliseconds statementTimeout)
    : conninfo_(std::move(conninfo)),
      options_("-c statement_timeout=" + std::to_string(statementTimeout.count())) {
    connect();
}

void PgConnection::connect() {
    PQfinish(conn_);
    lastAttemptMs_ = nowMs();
    // Later keywords win: a setting in the caller's string overrides ours.
    const char* keywords[] = {"connect_timeout",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              "options",
                              "dbname",
                              nullptr};
    const char* values[] = {connectTimeoutSeconds,
                            "1",
                            keepAliveIdleSeconds,
                            keepAliveIntervalSeconds,
                            keepAliveCount,
                            userTimeoutMs,
                            options_.c_str(),
                            conninfo_.c_str(),
                            nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    pauseMs_ = ok() ? reconnectPauseMs : std::min(pauseMs_ * 2, longestReconnectPauseMs);
    if (conn_ != nullptr) {
        // Notices and warnings would go to standard error unasked; the store logs outages itself.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    for (const auto& statement : prepared_) {
        if (ok()) {
            PgResult(PQprepare(conn_, statement.name.c_str(), statement.sql.c_str(), 0, nullptr));
        }
    }
}

std::string PgConnection::error() const {
    if (conn_ == nullptr) {
        return "out of memory";
    }
    std::string message = PQerrorMessage(conn_);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    for (auto& c : message) {
        if (c == '\n') {
            c = ' '; // one log line
        }
    }
    return message;
}

bool PgConnection::ready() {
    if (ok()) {
        return true;
    }
    if (nowMs() - lastAttemptMs_ < pauseMs_) {
        return false;
    }
    connect();
    return ok();
}

PgResult PgConnection::run(const char* sql, const std::vector<std::string_view>& parameters) {
    return send(sql, nullptr, parameters);
}

PgResult PgConnection::runPrepared(const std::string& name,
                                   const std::vector<std::string_view>& parameters) {
    return send(nullptr, &name, parameters);
}

void PgConnection::prepare(std::string name, std::string sql) {
    if (ok()) {
        PgResult(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
    }
    prepared_.push_back({std::move(name), std::move(sql)});
}

PgResult PgConnection::send(const char* sql, const std::string* name,
                            const std::vector<std::string_view>& parameters) {
    if (!ready()) {
        return PgResult(nullptr);
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats(parameters.size(), 1);
    static constexpr char empty = 0;
    for (const auto parameter : parameters) {
        values.push_back(parameter.empty() ? &empty : parameter.data());
        lengths.push_back(static_cast<int>(parameter.size()));
    }
    const int count = static_cast<int>(parameters.size());
    return PgResult(name != nullptr ? PQexecPrepared(conn_, name->c_str(), count, values.data(),
                                                     lengths.data(), formats.data(), 1)
                                    : PQexecParams(conn_, sql, count, nullptr, values.data(),
                                                   lengths.data(), formats.data(), 1));
}

bool PgConnection::execute(const char* sql) {
    if (!ready()) {
        return false;
    }
    return PgResult(PQexec(conn_, sql)).ok();
}

} // namespace zanvik::server
