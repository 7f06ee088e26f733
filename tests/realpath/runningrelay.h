#pragma once

// The re-segmenting proxy in the test's own process, relaying on a thread of its own until the
// end of the object.

#include "tests/realpath/segproxy/relay.h"

#include <cstdint>
#include <string>
#include <thread>

namespace zanvik::realpath {

// The proxy's settings from zanvik_segproxy's command-line options (a table row's text), in
// front of the upstream port on 127.0.0.1. Bad options fail the test and give the defaults.
ProxySettings pathSettings(const std::string& options, std::uint16_t upstreamPort);

class RunningRelay final {
public:
    explicit RunningRelay(ProxySettings settings);
    ~RunningRelay();
    RunningRelay(const RunningRelay&) = delete;
    RunningRelay& operator=(const RunningRelay&) = delete;

    // False, with error() saying why, when the proxy could not listen.
    bool running() const { return thread_.joinable(); }
    const std::string& error() const { return relay_.error(); }
    std::uint16_t port() const { return relay_.port(); }

private:
    Relay relay_;
    std::thread thread_;
};

} // namespace zanvik::realpath
