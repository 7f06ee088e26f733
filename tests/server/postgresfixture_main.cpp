// zanvik_postgres_fixture start|stop FOLDER: the set-up and clean-up of the one PostgreSQL cluster
// that a CTest run's cases share (see localpostgres.h).
//   start  removes whatever a killed run left in FOLDER (stopping its cluster), makes a fresh
//          cluster there and leaves it running; records its port in FOLDER/cluster for the
//          cases. Where PostgreSQL cannot be started, records why (the cases then skip, and say
//          so) and exits 77, skipped; under CI (CI set) that fails instead, exit 1.
//   stop   stops the cluster in FOLDER and removes the folder.
#include "localpostgres.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

using zanvik::server::testing::LocalPostgres;

namespace {

int start(const std::filesystem::path& folder) {
    std::string error;
    auto cluster = LocalPostgres::createIn(folder, error);
    std::filesystem::create_directories(folder);
    std::ofstream record(LocalPostgres::recordIn(folder));
    if (cluster == nullptr) {
        record << "unavailable " << error << '\n';
        std::cout << "PostgreSQL could not be started: " << error << std::endl;
        return std::getenv("CI") != nullptr ? 1 : 77;
    }
    record << "port " << cluster->port() << '\n';
    record.close();
    if (!record) {
        std::cerr << "cannot write " << LocalPostgres::recordIn(folder) << '\n';
        return 1; // the cluster object stops it
    }
    cluster->leaveRunning();
    std::cout << "PostgreSQL listens on 127.0.0.1:" << cluster->port() << ", in " << folder.string()
              << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "start") {
        return start(argv[2]);
    }
    if (command == "stop") {
        LocalPostgres::removeFrom(argv[2]);
        return 0;
    }
    std::cerr << "usage: zanvik_postgres_fixture start|stop FOLDER\n";
    return 2;
}
