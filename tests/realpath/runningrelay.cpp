/*
 * Builds a proxy's settings from a table row's option text and runs a Relay on its own thread for
 * the object's lifetime. The constructor starts run() only when open() succeeds. The destructor
 * stops and joins that thread before the relay is destroyed.
 */
#include "tests/realpath/runningrelay.h"

#include <gtest/gtest.h>
#include <sstream>
#include <variant>
#include <vector>

namespace zanvik::realpath {

ProxySettings pathSettings(const std::string& options, std::uint16_t upstreamPort) {
    std::vector<std::string> args;
    std::istringstream words(options);
    for (std::string word; words >> word;) {
        args.push_back(word);
    }
    // Appended last, so this port wins over any --upstream-port in the options, since a later
    // option overrides an earlier one.
    args.insert(args.end(), {"--upstream-port", std::to_string(upstreamPort)});
    auto parsed = parseProxySettings(args);
    if (const auto* fault = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << "proxy options " << options << ": " << *fault;
        return {};
    }
    return std::get<ProxySettings>(parsed);
}

RunningRelay::RunningRelay(ProxySettings settings) : relay_(std::move(settings)) {
    if (relay_.open()) {
        thread_ = std::thread([this] { relay_.run(); });
    }
}

RunningRelay::~RunningRelay() {
    if (thread_.joinable()) {
        relay_.stop();
        thread_.join();
    }
}

} // namespace zanvik::realpath
