#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zanvik::server::testing {

// A PostgreSQL server for the tests: a cluster made with initdb in a folder, listening only on
// 127.0.0.1 at a free port, trusting local connections, started and stopped with pg_ctl.
// PostgreSQL refuses to run as root, so under root it runs as the user "nobody".
//
// Under CTest one cluster serves the whole run: the test zanvik_server_postgres_start makes it
// in the build tree before the first case that needs it and zanvik_server_postgres_stop removes
// it after the last (CTest fixtures), and each case takes a database of its own in it, so cases
// stay independent and run side by side. shared() finds that cluster through the folder that
// ZANVIK_TEST_POSTGRES names; a test program run by hand starts a cluster of its own instead.
// A case that stops and starts PostgreSQL, or that cannot reach the host's loopback, takes a
// cluster of its own (own()), so that no other case sees its database go away.
class LocalPostgres final {
public:
    ~LocalPostgres();
    LocalPostgres(const LocalPostgres&) = delete;
    LocalPostgres& operator=(const LocalPostgres&) = delete;

    // Makes a cluster in `folder` (emptied first: a cluster left there by a killed run is
    // stopped and removed) and starts it; the destructor stops it and removes the folder.
    // Null, with `error` saying why, when PostgreSQL cannot be started here.
    static std::unique_ptr<LocalPostgres> createIn(const std::filesystem::path& folder,
                                                   std::string& error);
    // Leaves the cluster running when this object ends (the run's cluster, which
    // zanvik_server_postgres_stop removes).
    void leaveRunning();
    // Stops a cluster that createIn made in `folder`, if one runs there, and removes the folder.
    static void removeFrom(const std::filesystem::path& folder);

    // The run's cluster (see above), or null when PostgreSQL cannot be started here (reason in
    // startError()).
    static LocalPostgres* shared();
    static const std::string& startError();
    // A cluster of the caller's own in a temporary folder, stopped and removed even when the
    // program crashes. Null, with `error` saying why, when PostgreSQL cannot be started here.
    static std::unique_ptr<LocalPostgres> own(std::string& error);

    std::uint16_t port() const { return port_; }
    // A connection string for a new, empty database of this cluster, named uniquely in the run.
    std::string freshDatabase();
    // Stops the server at once (as a crash would) / starts it again on the same port. Only for a
    // cluster of the caller's own.
    bool stop();
    bool start();

    // The file in a cluster's folder that records its port for the run's cases, or why there is
    // no cluster.
    static std::filesystem::path recordIn(const std::filesystem::path& folder);

private:
    LocalPostgres() = default;
    bool create(std::string& error);
    std::string asOwner(const std::string& command) const;
    void stopWhenThisProcessEnds();

    std::filesystem::path folder_;
    std::filesystem::path bin_;
    std::uint16_t port_ = 0;
    bool owned_ = true; // false: the run's cluster, which the fixture test stops
};

// Skips the test when there is no PostgreSQL to start, except in CI, where it fails.
#define ZANVIK_SKIP_WITHOUT_POSTGRES(reason)                                                       \
    if (std::getenv("CI") != nullptr) {                                                            \
        FAIL() << "PostgreSQL could not be started: " << (reason);                                 \
    }                                                                                              \
    GTEST_SKIP() << "PostgreSQL could not be started: " << (reason)

// `postgres`: the run's cluster (LocalPostgres*), or the test skips (fails in CI).
#define ZANVIK_REQUIRE_POSTGRES(postgres)                                                          \
    auto* postgres = ::zanvik::server::testing::LocalPostgres::shared();                           \
    if (postgres == nullptr) {                                                                     \
        ZANVIK_SKIP_WITHOUT_POSTGRES(::zanvik::server::testing::LocalPostgres::startError());      \
    }

// `postgres`: a cluster of the test's own (std::unique_ptr<LocalPostgres>), or the test skips
// (fails in CI).
#define ZANVIK_REQUIRE_OWN_POSTGRES(postgres)                                                      \
    std::string postgres##Error;                                                                   \
    auto postgres = ::zanvik::server::testing::LocalPostgres::own(postgres##Error);                \
    if (postgres == nullptr) {                                                                     \
        ZANVIK_SKIP_WITHOUT_POSTGRES(postgres##Error);                                             \
    }

} // namespace zanvik::server::testing
