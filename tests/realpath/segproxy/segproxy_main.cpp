// zanvik_segproxy: a TCP proxy on loopback that delivers each direction the way a slower, longer
// path would: pieces of at most N bytes, spaced by a gap or a line rate, after a one-way
// latency, with optional jitter; order and bytes unchanged, half-close passed on. Prints
// "listening on ADDR:PORT" once it accepts connections. See tests/realpath/README.md.
#include "tests/realpath/segproxy/pathsettings.h"
#include "tests/realpath/segproxy/relay.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sys/signalfd.h>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << zanvik::realpath::proxyUsage();
        return 0;
    }
    auto parsed = zanvik::realpath::parseProxySettings(args);
    if (const auto* fault = std::get_if<std::string>(&parsed)) {
        std::cerr << "zanvik_segproxy: " << *fault << '\n' << zanvik::realpath::proxyUsage();
        return 2;
    }
    const auto& settings = std::get<zanvik::realpath::ProxySettings>(parsed);
    zanvik::realpath::Relay relay(settings);
    if (!relay.open()) {
        std::cerr << "zanvik_segproxy: " << relay.error() << '\n';
        return 1;
    }
    // SIGINT and SIGTERM end the relay through its loop, which then closes every connection.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    relay.stopWhenReadable(signalfd(-1, &stopSignals, SFD_CLOEXEC));
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("listening on %s:%u\n", settings.listenAddress.c_str(), relay.port());
    std::fflush(stdout);
    relay.run();
    return relay.error().empty() ? 0 : 1;
}
