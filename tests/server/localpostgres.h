#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zanvik::server::testing {

// A PostgreSQL server of the test's own: a cluster made with initdb in a temporary folder,
// listening only on 127.0.0.1 at a free port, trusting local connections, started and stopped
// with pg_ctl. PostgreSQL refuses to run as root, so under root it runs as the user "nobody".
// One cluster serves a whole test program (see shared()); each test takes a fresh database.
class LocalPostgres final {
public:
    ~LocalPostgres();
    LocalPostgres(const LocalPostgres&) = delete;
    LocalPostgres& operator=(const LocalPostgres&) = delete;

    // The program's cluster, started on first use; null when PostgreSQL cannot be started here
    // (reason in startError()).
    static LocalPostgres* shared();
    static const std::string& startError();

    std::uint16_t port() const { return port_; }
    // A connection string for a new, empty database of this cluster.
    std::string freshDatabase();
    // Stops the server at once (as a crash would) / starts it again on the same port.
    bool stop();
    bool start();

private:
    LocalPostgres() = default;
    bool create(std::string& error);
    std::string asOwner(const std::string& command) const;
    void stopWhenThisProcessEnds();

    std::filesystem::path folder_;
    std::filesystem::path bin_;
    std::uint16_t port_ = 0;
    int databases_ = 0;
};

// Skips the test when there is no PostgreSQL to start, except in CI, where it fails.
#define ZANVIK_REQUIRE_POSTGRES(postgres)                                                          \
    auto* postgres = ::zanvik::server::testing::LocalPostgres::shared();                           \
    if (postgres == nullptr) {                                                                     \
        if (std::getenv("CI") != nullptr) {                                                        \
            FAIL() << "PostgreSQL could not be started: "                                          \
                   << ::zanvik::server::testing::LocalPostgres::startError();                      \
        }                                                                                          \
        GTEST_SKIP() << "PostgreSQL could not be started: "                                        \
                     << ::zanvik::server::testing::LocalPostgres::startError();                    \
    }

} // namespace zanvik::server::testing
