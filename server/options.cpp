/*
 * Turns the command line into Options or a UsageError, and writes the usage text. parseOptions
 * takes the first argument not starting with "--" as the command and any later ones as its
 * arguments. It pairs every other flag with the argument after it and parses numbers through
 * wholeNumber, with a lower bound per flag. After the loop it checks the command name and how many
 * arguments the command got. usageText prints the defaults of a fresh Limits, so those numbers
 * follow that struct.
 */
#include "server/options.h"

#include <charconv>
#include <limits>
#include <optional>

namespace zanvik::server {
namespace {

// Gives the value only when the whole text is a number of Number's type and at least smallest;
// otherwise it gives nothing.
template <typename Number>
std::optional<Number> wholeNumber(const std::string& text, Number smallest) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "12k" as 12, so end is compared with the text's end to refuse it. " 12",
    // "+12" and out-of-range text set error, and a value below smallest fails last.
    if (error != std::errc() || end != text.data() + text.size() || value < smallest) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string usageText() {
    // The limit defaults are read from a default Limits; the address, port and data folder
    // defaults are fixed text here.
    const Limits defaults;
    return "usage: zanvik-server [serve] [--address A] [--port P] [--data DIR] [--no-samples]\n"
           "                     [--database CONNINFO]   PostgreSQL instead of SQLite in DIR\n"
           "                     [--max-picture-bytes N] [--max-title-bytes N]\n"
           "                     [--max-picture-pixels N] [--max-connections N]\n"
           "                     [--max-jpeg-scans N]\n"
           "                     [--idle-timeout-ms N] [--max-buffered-bytes N]\n"
           "                     [--max-connections-per-address N]\n"
           "                     [--max-upload-bytes-in-progress N] [--max-reply-bytes N]\n"
           "                     [--max-upload-bytes-in-progress-per-address N]\n"
           "                     [--stall-timeout-ms N] [--max-replies-per-read N]\n"
           "                     [--max-download-bytes-held N]\n"
           "                     [--max-download-bytes-held-per-address N]\n"
           "                     [--max-checks-waiting N] [--max-checks-waiting-per-address N]\n"
           "                     [--max-stored-per-address-per-hour N]\n"
           "                     [--max-stored-bytes-per-address-per-hour N]\n"
           "                     [--max-retires-per-address-per-hour N]\n"
           "                     [--max-store-bytes N (0: no cap)] [--database-timeout-ms N]\n"
           "                     [--shutdown-wait-ms N]\n"
           "                     [--proxy-protocol]   take client addresses from PROXY v2 headers\n"
           "       zanvik-server list --data DIR           titles with their sizes, newest first\n"
           "       zanvik-server delete TITLE --data DIR   removes a picture\n"
           "       zanvik-server import FOLDER --data DIR  stores each *.jpg (title = file name)\n"
           "       zanvik-server export FOLDER --data DIR  writes every picture as TITLE.jpg\n"
           "defaults: --address 127.0.0.1 --port 11342 --data zanvik-server-data"
           " --max-picture-bytes " +
           std::to_string(defaults.maxPictureBytes) + " --max-title-bytes " +
           std::to_string(defaults.maxTitleBytes) + " --max-picture-pixels " +
           std::to_string(defaults.maxPicturePixels) + " --max-jpeg-scans " +
           std::to_string(defaults.maxJpegScans) + " --max-connections " +
           std::to_string(defaults.maxConnections) + " --idle-timeout-ms " +
           std::to_string(defaults.idleTimeout.count()) + " --max-buffered-bytes " +
           std::to_string(defaults.maxBufferedBytes) + " --max-connections-per-address " +
           std::to_string(defaults.maxConnectionsPerAddress) + " --max-upload-bytes-in-progress " +
           std::to_string(defaults.maxUploadBytesInProgress) +
           " --max-upload-bytes-in-progress-per-address " +
           std::to_string(defaults.maxUploadBytesInProgressPerAddress) + " --stall-timeout-ms " +
           std::to_string(defaults.stallTimeout.count()) + " --max-replies-per-read " +
           std::to_string(defaults.maxRepliesPerRead) + " --max-download-bytes-held " +
           std::to_string(defaults.maxDownloadBytesHeld) +
           " --max-download-bytes-held-per-address " +
           std::to_string(defaults.maxDownloadBytesHeldPerAddress) + " --max-checks-waiting " +
           std::to_string(defaults.maxChecksWaiting) + " --max-checks-waiting-per-address " +
           std::to_string(defaults.maxChecksWaitingPerAddress) +
           " --max-stored-per-address-per-hour " +
           std::to_string(defaults.maxStoredPerAddressPerHour) +
           " --max-stored-bytes-per-address-per-hour " +
           std::to_string(defaults.maxStoredBytesPerAddressPerHour) +
           " --max-retires-per-address-per-hour " +
           std::to_string(defaults.maxRetiresPerAddressPerHour) + " --max-store-bytes " +
           std::to_string(defaults.maxStoreBytes) + " --database-timeout-ms " +
           std::to_string(defaults.databaseTimeout.count()) + " --shutdown-wait-ms " +
           std::to_string(defaults.shutdownWait.count()) + "\n";
}

// Flags and positional words may come in any order. A flag's value is always the next argument,
// even one starting with "--", so "--port --data" gives --port the text "--data", which fails as
// not a number.
std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool commandSeen = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // rfind from position 0 matches only at the start, so this tests for a "--" prefix. A word
        // with a single dash, such as "-x", becomes the command or an argument.
        if (argument.rfind("--", 0) != 0) {
            if (!commandSeen) {
                options.command = argument;
                commandSeen = true;
            } else {
                options.arguments.push_back(argument);
            }
            continue;
        }
        // The two flags that take no value are handled before any value is read.
        if (argument == "--no-samples") {
            options.seedSamples = false;
            continue;
        }
        if (argument == "--proxy-protocol") {
            options.limits.proxyProtocol = true;
            continue;
        }
        // A valued flag as the last argument is an error, not an empty value.
        if (i + 1 >= arguments.size()) {
            return UsageError{argument + " needs a value"};
        }
        // ++i consumes the value, so the loop resumes after it.
        const std::string& value = arguments[++i];
        bool good = true;
        // Parses the value into the field's own type, so each field's range check comes from its
        // type. smallest defaults to 1, so most limits cannot be set to 0. A failure only clears
        // good, which is reported once the flag has been matched.
        auto take = [&](auto& field, int smallest = 1) {
            using Field = std::remove_reference_t<decltype(field)>;
            if (const auto number = wholeNumber<Field>(value, static_cast<Field>(smallest))) {
                field = *number;
            } else {
                good = false;
            }
        };
        if (argument == "--address") {
            options.address = value;
        } else if (argument == "--data") {
            options.dataFolder = value;
        } else if (argument == "--database") {
            options.database = value;
        } else if (argument == "--port") {
            take(options.port, 0); // 0: any free port, logged at start
        } else if (argument == "--max-picture-bytes") {
            take(options.limits.maxPictureBytes);
        } else if (argument == "--max-title-bytes") {
            take(options.limits.maxTitleBytes);
        } else if (argument == "--max-jpeg-scans") {
            take(options.limits.maxJpegScans);
        } else if (argument == "--max-picture-pixels") {
            take(options.limits.maxPicturePixels);
        } else if (argument == "--max-connections") {
            take(options.limits.maxConnections);
        } else if (argument == "--max-reply-bytes") {
            // 0 means no cap here, so this limit accepts it.
            take(options.limits.maxReplyBytes, 0);
        } else if (argument == "--max-connections-per-address") {
            take(options.limits.maxConnectionsPerAddress);
        } else if (argument == "--max-upload-bytes-in-progress") {
            take(options.limits.maxUploadBytesInProgress);
        } else if (argument == "--max-buffered-bytes") {
            take(options.limits.maxBufferedBytes);
        } else if (argument == "--max-upload-bytes-in-progress-per-address") {
            take(options.limits.maxUploadBytesInProgressPerAddress);
        } else if (argument == "--max-replies-per-read") {
            take(options.limits.maxRepliesPerRead);
        } else if (argument == "--max-download-bytes-held") {
            take(options.limits.maxDownloadBytesHeld);
        } else if (argument == "--max-download-bytes-held-per-address") {
            take(options.limits.maxDownloadBytesHeldPerAddress);
        } else if (argument == "--max-checks-waiting") {
            take(options.limits.maxChecksWaiting);
        } else if (argument == "--max-checks-waiting-per-address") {
            take(options.limits.maxChecksWaitingPerAddress);
        } else if (argument == "--max-stored-per-address-per-hour") {
            take(options.limits.maxStoredPerAddressPerHour);
        } else if (argument == "--max-stored-bytes-per-address-per-hour") {
            take(options.limits.maxStoredBytesPerAddressPerHour);
        } else if (argument == "--max-retires-per-address-per-hour") {
            take(options.limits.maxRetiresPerAddressPerHour);
        } else if (argument == "--max-store-bytes") {
            // The same holds for the store size: 0 turns the cap off.
            take(options.limits.maxStoreBytes, 0);
        } else if (argument == "--idle-timeout-ms" || argument == "--stall-timeout-ms" ||
                   argument == "--database-timeout-ms" || argument == "--shutdown-wait-ms") {
            // The four time limits share one parse into whole milliseconds of at least 1, and the
            // conditional then picks which field receives it; "--stall-timeout-ms 500" sets
            // stallTimeout to 500 ms.
            std::int64_t milliseconds = 0;
            take(milliseconds);
            (argument == "--idle-timeout-ms"       ? options.limits.idleTimeout
             : argument == "--stall-timeout-ms"    ? options.limits.stallTimeout
             : argument == "--database-timeout-ms" ? options.limits.databaseTimeout
                                                   : options.limits.shutdownWait) =
                std::chrono::milliseconds(milliseconds);
        } else {
            // An unknown flag ends parsing at once, before its value is checked.
            return UsageError{"unknown flag " + argument};
        }
        // Only take clears good, so the flags that store text never fail here.
        if (!good) {
            return UsageError{argument +
                              " needs a whole number (at least 1; for --port at least 0), not \"" +
                              value + "\""};
        }
    }
    // wanted is the number of positional arguments the command needs: one for delete, import and
    // export, and none for any other.
    const std::size_t wanted =
        options.command == "delete" || options.command == "import" || options.command == "export"
            ? 1
            : 0;
    // A command that needs no argument must be serve or list; any other name is refused here.
    if (options.command != "serve" && options.command != "list" && wanted == 0) {
        return UsageError{"unknown command " + options.command};
    }
    // With "delete a b", arguments holds two entries and wanted is 1, so this gives "delete takes
    // 1 argument(s)"; "list x" fails the same way.
    if (options.arguments.size() != wanted) {
        return UsageError{options.command + " takes " + std::to_string(wanted) + " argument(s)"};
    }
    return options;
}

} // namespace zanvik::server
