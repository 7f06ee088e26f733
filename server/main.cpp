// zanvik-server: the image server. See server/README.md and `zanvik-server --help`.
#include "server/admincommands.h"
#include "server/logline.h"
#include "server/options.h"
#include "server/seeding.h"
#include "server/server.h"
#include "server/storeopening.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

using namespace zanvik::server;

// Each connection needs a descriptor: take the hard limit so maxConnections can be reached.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int serve(const Options& options, PictureCatalog& store) {
    if (options.seedSamples) {
        seedSamplesOnFirstStart(store);
    }
    raiseDescriptorLimit();
    std::signal(SIGPIPE, SIG_IGN);
    asio::io_context io(1);
    Server server(io, options.address, options.port, store, options.limits);
    if (!server.error().empty()) {
        logLine(server.error());
        return 1;
    }
    // The first signal closes every connection and waits (at most shutdownWait) for the
    // content checks under way, so that nothing is left half-done; a second ends at once.
    asio::signal_set signals(io, SIGINT, SIGTERM);
    asio::steady_timer shutdownDeadline(io);
    bool stopping = false;
    std::function<void(std::error_code, int)> onSignal = [&](std::error_code error, int number) {
        if (error) {
            return;
        }
        if (std::exchange(stopping, true)) {
            logLine("signal " + std::to_string(number) + " again: ending at once");
            std::_Exit(1);
        }
        logLine("signal " + std::to_string(number) + ": shutting down");
        shutdownDeadline.expires_after(options.limits.shutdownWait);
        shutdownDeadline.async_wait([](std::error_code waitError) {
            if (!waitError) {
                logLine("content checks still running at the end of the shutdown wait");
                std::_Exit(1);
            }
        });
        signals.async_wait(onSignal);
        server.stop([&] {
            signals.cancel();
            shutdownDeadline.cancel();
        });
    };
    signals.async_wait(onSignal);
    server.start();
    // Memory that runs out in a handler ends that handler, never the process and every client
    // with it: the loop goes on with the next one. (A connection's own read handles it itself.)
    for (bool done = false; !done;) {
        try {
            io.run();
            done = true;
        } catch (const std::bad_alloc&) {
            logLine("out of memory in a handler; serving on");
        }
    }
    return 0; // the store closes its database as it goes out of scope
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h" || argument == "help") {
            std::cout << usageText();
            return 0;
        }
    }
    const auto parsed = parseOptions(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::cerr << "zanvik-server: " << error->message << '\n' << usageText();
        return 2;
    }
    const auto& options = std::get<Options>(parsed);
    std::string error;
    const auto store = openStore(options, error);
    if (store == nullptr) {
        logLine("cannot start: " + error);
        return 1;
    }
    if (options.command == "serve") {
        return serve(options, *store);
    }
    return runAdminCommand(options, *store, std::cout, std::cerr);
}
