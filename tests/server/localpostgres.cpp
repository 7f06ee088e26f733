#include "localpostgres.h"

#include "server/pghandles.h"
#include "tests/support/loopbacklistener.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace zanvik::server::testing {
namespace {

namespace fs = std::filesystem;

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

} // namespace

const std::string& LocalPostgres::startError() {
    return lastError();
}

LocalPostgres* LocalPostgres::shared() {
    static std::unique_ptr<LocalPostgres> cluster = [] {
        std::unique_ptr<LocalPostgres> made(new LocalPostgres);
        return made->create(lastError()) ? std::move(made) : nullptr;
    }();
    return cluster.get();
}

std::string LocalPostgres::asOwner(const std::string& command) const {
    return ::geteuid() == 0 ? "runuser -u nobody -- " + command : command;
}

bool LocalPostgres::create(std::string& error) {
    bin_ = postgresPrograms();
    if (bin_.empty()) {
        error = "no initdb under /usr/lib/postgresql (install postgresql)";
        return false;
    }
    // Under root the cluster runs as nobody, who must reach the folder: /tmp, not a private
    // TMPDIR.
    const fs::path parent = ::geteuid() == 0 ? fs::path("/tmp") : fs::temp_directory_path();
    std::string pattern = (parent / "zanvik-postgres-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "no temporary folder";
        return false;
    }
    folder_ = pattern;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            error = "cannot hand the folder to the user nobody";
            return false;
        }
    }
    const std::string initdb = asOwner(
        (bin_ / "initdb").string() + " -D " + (folder_ / "data").string() +
        " -A trust -U postgres -E UTF8 --no-sync >" + (folder_ / "initdb.log").string() + " 2>&1");
    if (std::system(initdb.c_str()) != 0) {
        error = "initdb failed; see " + (folder_ / "initdb.log").string();
        return false;
    }
    stopWhenThisProcessEnds();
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
    const std::string stop =
        asOwner((bin_ / "pg_ctl").string() + " -D " + (folder_ / "data").string() +
                " -m immediate -w stop >/dev/null 2>&1") +
        "; rm -rf " + folder_.string();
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
    // fsync off: the tests crash server instances and restart PostgreSQL cleanly or at once,
    // never the machine, so what PostgreSQL wrote is in the page cache either way.
    const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                                " -k " + folder_.string() +
                                " -c fsync=off -c max_connections=60 -c shared_buffers=32MB";
    const std::string command =
        asOwner((bin_ / "pg_ctl").string() + " -D " + (folder_ / "data").string() + " -l " +
                (folder_ / "server.log").string() + " -w -t 60 -o \"" + options +
                "\" start >/dev/null 2>&1");
    return std::system(command.c_str()) == 0;
}

bool LocalPostgres::stop() {
    const std::string command =
        asOwner((bin_ / "pg_ctl").string() + " -D " + (folder_ / "data").string() +
                " -m immediate -w stop >/dev/null 2>&1");
    return std::system(command.c_str()) == 0;
}

LocalPostgres::~LocalPostgres() {
    stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string LocalPostgres::freshDatabase() {
    const std::string base = "host=127.0.0.1 port=" + std::to_string(port_) + " user=postgres";
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    PgConnection admin(base + " dbname=postgres");
    admin.execute(("CREATE DATABASE " + name).c_str());
    return base + " dbname=" + name;
}

} // namespace zanvik::server::testing
