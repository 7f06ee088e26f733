#include "localpostgres.h"

#include "server/pghandles.h"
#include "tests/support/loopbacklistener.h"

#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <random>
#include <unistd.h>

namespace zanvik::server::testing {
namespace {

namespace fs = std::filesystem;

// Names the folder of the run's cluster; set by CTest for the programs whose cases use it.
constexpr const char* runClusterVariable = "ZANVIK_TEST_POSTGRES";

// The newest installed server programs: Debian keeps them out of PATH.
fs::path postgresPrograms() {
    fs::path best;
    std::error_code error;
    for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const auto bin = version.path() / "bin";
        if (fs::exists(bin / "initdb") && (best.empty() || bin > best)) {
            best = bin;
        }
    }
    return best;
}

std::string& lastError() {
    static std::string error;
    return error;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Under root the cluster's files belong to nobody, who runs it.
bool handToOwner(const fs::path& folder, std::string& error) {
    if (!runningAsRoot()) {
        return true;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || ::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        error = "cannot hand " + folder.string() + " to the user nobody";
        return false;
    }
    return true;
}

std::string ownerCommand(const std::string& command) {
    return runningAsRoot() ? "runuser -u nobody -- " + command : command;
}

std::string stopCommand(const fs::path& bin, const fs::path& folder) {
    return ownerCommand((bin / "pg_ctl").string() + " -D " + (folder / "data").string() +
                        " -m immediate -w stop >/dev/null 2>&1");
}

} // namespace

const std::string& LocalPostgres::startError() {
    return lastError();
}

fs::path LocalPostgres::recordIn(const fs::path& folder) {
    return folder / "cluster";
}

LocalPostgres* LocalPostgres::shared() {
    static std::unique_ptr<LocalPostgres> cluster = []() -> std::unique_ptr<LocalPostgres> {
        const char* folder = std::getenv(runClusterVariable);
        std::ifstream record;
        if (folder != nullptr && *folder != '\0') {
            record.open(recordIn(folder));
        }
        if (!record) {
            return own(lastError()); // run by hand: a cluster of this program's own
        }
        // "port N", or "unavailable REASON" when the run's set-up could not start one.
        std::string word;
        std::string rest;
        record >> word;
        std::getline(record >> std::ws, rest);
        unsigned port = 0;
        const auto [end, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), port);
        if (word != "port" || parsed != std::errc() || port == 0 || port > 65535) {
            lastError() = word == "unavailable" ? rest
                                                : "the run's cluster record " +
                                                      recordIn(folder).string() + " is unreadable";
            return nullptr;
        }
        std::unique_ptr<LocalPostgres> attached(new LocalPostgres);
        attached->folder_ = folder;
        attached->port_ = static_cast<std::uint16_t>(port);
        attached->owned_ = false;
        return attached;
    }();
    return cluster.get();
}

std::unique_ptr<LocalPostgres> LocalPostgres::own(std::string& error) {
    // Under root the cluster runs as nobody, who must reach the folder: /tmp, not a private
    // TMPDIR.
    const fs::path parent = runningAsRoot() ? fs::path("/tmp") : fs::temp_directory_path();
    std::string pattern = (parent / "zanvik-postgres-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "no temporary folder";
        return nullptr;
    }
    std::unique_ptr<LocalPostgres> made(new LocalPostgres);
    made->folder_ = pattern;
    if (!handToOwner(made->folder_, error) || !made->create(error)) {
        return nullptr;
    }
    made->stopWhenThisProcessEnds();
    return made;
}

std::unique_ptr<LocalPostgres> LocalPostgres::createIn(const fs::path& folder, std::string& error) {
    removeFrom(folder);
    std::error_code failed;
    fs::create_directories(folder, failed);
    if (failed) {
        error = "cannot make " + folder.string() + ": " + failed.message();
        return nullptr;
    }
    std::unique_ptr<LocalPostgres> made(new LocalPostgres);
    made->folder_ = folder;
    if (!handToOwner(folder, error) || !made->create(error)) {
        return nullptr;
    }
    return made;
}

void LocalPostgres::removeFrom(const fs::path& folder) {
    const fs::path bin = postgresPrograms();
    if (!bin.empty() && fs::exists(folder / "data" / "postmaster.pid")) {
        std::system(stopCommand(bin, folder).c_str()); // nothing to stop when it died with the run
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::string LocalPostgres::asOwner(const std::string& command) const {
    return ownerCommand(command);
}

bool LocalPostgres::create(std::string& error) {
    bin_ = postgresPrograms();
    if (bin_.empty()) {
        error = "no initdb under /usr/lib/postgresql (install postgresql)";
        return false;
    }
    const std::string initdb = asOwner(
        (bin_ / "initdb").string() + " -D " + (folder_ / "data").string() +
        " -A trust -U postgres -E UTF8 --no-sync >" + (folder_ / "initdb.log").string() + " 2>&1");
    if (std::system(initdb.c_str()) != 0) {
        error = "initdb failed; see " + (folder_ / "initdb.log").string();
        return false;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = static_cast<std::uint16_t>(zanvik::testing::LoopbackListener::unusedPort());
        if (start()) {
            return true;
        }
    }
    error = "pg_ctl start failed; see " + (folder_ / "server.log").string();
    return false;
}

// A test program that crashes runs no destructor: a small watcher process, holding the read end
// of a pipe whose write end only this process holds (close-on-exec, so the server programs the
// tests start do not keep it), stops the cluster and removes its folder once the pipe closes.
void LocalPostgres::stopWhenThisProcessEnds() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    const std::string stop = stopCommand(bin_, folder_) + "; rm -rf " + folder_.string();
    if (::fork() == 0) {
        ::close(ends[1]);
        char byte = 0;
        while (::read(ends[0], &byte, 1) > 0) {
        }
        ::_exit(std::system(stop.c_str()) == 0 ? 0 : 1);
    }
    ::close(ends[0]); // the write end stays open for this process's lifetime
}

bool LocalPostgres::start() {
    if (!owned_) {
        return false;
    }
    // fsync off: the tests crash server instances and restart PostgreSQL cleanly or at once,
    // never the machine, so what PostgreSQL wrote is in the page cache either way. The run's
    // cluster serves the cases running side by side, each with a few server instances.
    const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                                " -k " + folder_.string() +
                                " -c fsync=off -c max_connections=200 -c shared_buffers=32MB";
    const std::string command =
        asOwner((bin_ / "pg_ctl").string() + " -D " + (folder_ / "data").string() + " -l " +
                (folder_ / "server.log").string() + " -w -t 60 -o \"" + options +
                "\" start >/dev/null 2>&1");
    return std::system(command.c_str()) == 0;
}

void LocalPostgres::leaveRunning() {
    owned_ = false;
}

bool LocalPostgres::stop() {
    return owned_ && std::system(stopCommand(bin_, folder_).c_str()) == 0;
}

LocalPostgres::~LocalPostgres() {
    if (owned_) {
        stop();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

std::string LocalPostgres::freshDatabase() {
    // Unique in the run, where every case is a process of its own and many share the cluster:
    // random, since a later case may get an earlier one's process id.
    std::mt19937_64 random(std::random_device{}());
    const std::string base = "host=127.0.0.1 port=" + std::to_string(port_) + " user=postgres";
    const std::string name = "t" + std::to_string(random());
    PgConnection admin(base + " dbname=postgres");
    admin.execute(("CREATE DATABASE " + name).c_str());
    return base + " dbname=" + name;
}

} // namespace zanvik::server::testing
