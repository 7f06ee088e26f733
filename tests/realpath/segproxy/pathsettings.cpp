/*
 * Parses the proxy's command-line words into ProxySettings and computes the pause after each
 * piece. parseProxySettings reads the words as --NAME VALUE pairs; one flag takes no value.
 * Direction fields go through setDirection to one or both directions, and other names set their
 * own fields. Parsing stops at the first fault and returns its text. Every numeric value goes
 * through number().
 */
#include "tests/realpath/segproxy/pathsettings.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace zanvik::realpath {
namespace {

// Pieces above this would be cut again by any sender: far above every path's MSS.
constexpr std::size_t largestPiece = 1 << 20;
// A bound on every run, so that a forgotten proxy cannot live on.
constexpr long longestRunSeconds = 24 * 3600;

// Accepts only text that from_chars consumes whole. Trailing text, empty text, a leading '+' and
// out-of-range values all give nullopt.
template <typename Number> std::optional<Number> number(const std::string& text) {
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

bool isDirectionField(const std::string& field) {
    return field == "piece" || field == "random-pieces" || field == "gap-us" ||
           field == "latency-ms" || field == "jitter-us" || field == "rate-mbit";
}

// Sets one direction's field (one of isDirectionField) from its value, or says what is wrong.
std::optional<std::string> setDirection(DirectionSettings& direction, const std::string& field,
                                        const std::string& value) {
    if (field == "piece") {
        const auto bytes = number<std::size_t>(value);
        if (!bytes || *bytes == 0 || *bytes > largestPiece) {
            return "piece must be 1 to " + std::to_string(largestPiece) + " bytes";
        }
        direction.maxPiece = *bytes;
    } else if (field == "random-pieces") {
        // Any other value, including a misspelt one, turns random pieces off instead of failing.
        direction.randomPieces = value == "1" || value == "yes";
    } else if (field == "gap-us" || field == "latency-ms" || field == "jitter-us") {
        const auto amount = number<long>(value);
        if (!amount || *amount < 0 || *amount > 60'000'000) {
            return field + " must be 0 to 60000000";
        }
        // All three fields are stored in microseconds. latency-ms 5 becomes 5000 us, while gap-us
        // and jitter-us are used as given.
        const std::chrono::microseconds us(field == "latency-ms" ? *amount * 1000 : *amount);
        (field == "gap-us"       ? direction.gap
         : field == "latency-ms" ? direction.latency
                                 : direction.jitter) = us;
    } else if (field == "rate-mbit") {
        const auto rate = number<double>(value);
        // Written as !(rate > 0) so that NaN fails along with 0 and negatives; from_chars can
        // parse "nan". Infinity fails the upper bound.
        if (!rate || !(*rate > 0) || *rate > 100'000) {
            return "rate-mbit must be above 0 and at most 100000";
        }
        direction.rateMbps = *rate;
    }
    return std::nullopt;
}

std::optional<std::string> setPort(std::uint16_t& port, const std::string& value) {
    const auto parsed = number<unsigned>(value);
    // A parsed unsigned can exceed 16 bits, so the range is checked before the narrowing cast.
    if (!parsed || *parsed > 65535) {
        return "a port is 0 to 65535";
    }
    port = static_cast<std::uint16_t>(*parsed);
    return std::nullopt;
}

} // namespace

std::variant<ProxySettings, std::string> parseProxySettings(const std::vector<std::string>& args) {
    ProxySettings settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-match-mss") {
            settings.matchServerMss = false;
            continue;
        }
        // A word without the -- prefix, or a final name with no value after it, ends parsing with
        // this message.
        if (arg.rfind("--", 0) != 0 || i + 1 >= args.size()) {
            return "expected --NAME VALUE at " + arg;
        }
        const std::string name = arg.substr(2);
        // The value is used up here, so the loop's ++i moves on to the next name.
        const std::string& value = args[++i];
        std::optional<std::string> fault;
        bool known = false;
        // A direction's field applies to both directions without a prefix, to one with
        // "down-" (server to client) or "up-" (client to server).
        if (name.rfind("down-", 0) == 0 && isDirectionField(name.substr(5))) {
            fault = setDirection(settings.toClient, name.substr(5), value);
            known = true;
        } else if (name.rfind("up-", 0) == 0 && isDirectionField(name.substr(3))) {
            fault = setDirection(settings.toServer, name.substr(3), value);
            known = true;
        } else if (isDirectionField(name)) {
            // Sets both directions. A bad value faults on the first call and leaves toServer
            // untouched.
            fault = setDirection(settings.toClient, name, value);
            if (!fault) {
                fault = setDirection(settings.toServer, name, value);
            }
            known = true;
        } else if (name == "listen") {
            settings.listenAddress = value;
            known = true;
        } else if (name == "port") {
            fault = setPort(settings.listenPort, value);
            known = true;
        } else if (name == "upstream-host") {
            settings.upstreamHost = value;
            known = true;
        } else if (name == "upstream-port") {
            fault = setPort(settings.upstreamPort, value);
            known = true;
        } else if (name == "max-seconds") {
            const auto seconds = number<long>(value);
            // Returned at once instead of through fault; the effect is the same, parsing stops at
            // the first bad option.
            if (!seconds || *seconds <= 0 || *seconds > longestRunSeconds) {
                return "max-seconds must be 1 to " + std::to_string(longestRunSeconds);
            }
            settings.maxSeconds = std::chrono::seconds(*seconds);
            known = true;
        } else if (name == "seed") {
            const auto seed = number<std::uint64_t>(value);
            if (!seed) {
                return "seed must be a whole number";
            }
            settings.seed = *seed;
            known = true;
        }
        // known tells an unrecognised name apart from a recognised name with a bad value. Both end
        // parsing with a message.
        if (!known) {
            return "unknown option " + arg;
        }
        if (fault) {
            return *fault;
        }
    }
    // Checked only after all the words, so --upstream-port may appear anywhere. An explicit 0
    // counts as missing.
    if (settings.upstreamPort == 0) {
        return "--upstream-port is required";
    }
    return settings;
}

std::string proxyUsage() {
    return "usage: zanvik_segproxy --upstream-port P [options]\n"
           "  --listen ADDR (127.0.0.1)  --port P (0: any, printed)\n"
           "  --upstream-host HOST (127.0.0.1)  --upstream-port P\n"
           "  per direction, as --X (both), --down-X (server to client), --up-X (client to "
           "server):\n"
           "    --piece BYTES (65536)  --random-pieces 0|1  --gap-us US  --rate-mbit R\n"
           "    --latency-ms MS (one way)  --jitter-us US\n"
           "  --no-match-mss  do not clamp the upstream MSS to the down piece size\n"
           "  --max-seconds S (600)  --seed N (1)\n";
}

// With a rate, the pause is the piece's time on the line. For example, 1500 bytes at 12 Mbit/s is
// 12000 bits / 12 = 1000 us, rounded to the nearest microsecond. A rate replaces gap entirely.
std::chrono::microseconds pieceGap(const DirectionSettings& settings, std::size_t bytes) {
    if (settings.rateMbps > 0) {
        return std::chrono::microseconds(
            std::lround(static_cast<double>(bytes) * 8.0 / settings.rateMbps));
    }
    return settings.gap;
}

} // namespace zanvik::realpath
