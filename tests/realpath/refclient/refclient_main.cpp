// zanvik_refclient: a reference client of the image server, made to the described client rules
// (see referenceclient.h), for the real-path tests, the soak and the benchmark.
//   zanvik_refclient list     [--expect MANIFEST] [--min-titles K] [--print]
//   zanvik_refclient download --title-hex HEX [--out FILE] [--expect FILE]
//   zanvik_refclient upload   (--title-hex HEX --file FILE | --manifest MANIFEST)
//   zanvik_refclient soak     --manifest MANIFEST --count N [--list-every K] [--min-titles K]
//                             [--list-manifest MANIFEST]
// Common: --host H (127.0.0.1) --port P (11342) --pause-us A[-B] --seed N --timeout-ms T
//         --settle-ms S --max-seconds S. Exit 0 when every check held, 1 on the first fault,
//         2 on bad arguments.
#include "tests/realpath/refclient/gbktext.h"
#include "tests/realpath/refclient/manifest.h"
#include "tests/realpath/refclient/referenceclient.h"
#include "tests/realpath/refclient/soak.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

namespace {

using namespace zanvik::realpath;

// A soak stops by itself after this long even when its count is not reached.
constexpr long defaultMaxSeconds = 600;

// Options are stored by name without the leading dashes, and a repeated option keeps its last
// value.
struct Arguments {
    std::string command;
    std::map<std::string, std::string> values;
    bool has(const std::string& name) const { return values.count(name) != 0; }
    std::string text(const std::string& name, const std::string& fallback = "") const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
    // Gives the fallback when the option is absent, and nothing when its value is not a whole,
    // non-negative number. from_chars must consume every character, so 12x and -3 are both
    // refused.
    std::optional<long> number(const std::string& name, long fallback) const {
        if (!has(name)) {
            return fallback;
        }
        const std::string& value = values.at(name);
        long parsed = 0;
        const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        if (error != std::errc() || at != value.data() + value.size() || parsed < 0) {
            return std::nullopt;
        }
        return parsed;
    }
};

// Prints the fault and a usage line to stderr and returns 2, the exit code for bad arguments.
int usage(const std::string& fault) {
    std::cerr << "zanvik_refclient: " << fault
              << "\nusage: zanvik_refclient list|download|upload|soak [options]; see the source "
                 "head or tests/realpath/README.md\n";
    return 2;
}

std::optional<Arguments> parse(int argc, char** argv, std::string& fault) {
    Arguments args;
    // Every word after an option name is taken as its value, even one starting with --, so --out
    // --print sets out to --print.
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name.rfind("--", 0) != 0) {
            if (!args.command.empty()) {
                fault = "unexpected " + name;
                return std::nullopt;
            }
            args.command = name; // the command may stand before or among the options
            continue;
        }
        // --print is the only option that takes no value.
        if (name == "--print") {
            args.values["print"] = "1";
            continue;
        }
        if (i + 1 >= argc) {
            fault = name + " needs a value";
            return std::nullopt;
        }
        args.values[name.substr(2)] = argv[++i];
    }
    if (args.command.empty()) {
        fault = "no command";
        return std::nullopt;
    }
    return args;
}

std::optional<ClientOptions> clientOptions(const Arguments& args, std::string& fault) {
    ClientOptions options;
    options.host = args.text("host", "127.0.0.1");
    const auto port = args.number("port", 11342);
    const auto seed = args.number("seed", 1);
    const auto timeout = args.number("timeout-ms", 30000);
    const auto settle = args.number("settle-ms", 0);
    // Each default applies when its option is absent. --port must also lie in 1 to 65535 to fit
    // the uint16_t.
    if (!port || *port == 0 || *port > 65535 || !seed || !timeout || !settle) {
        fault = "--port, --seed, --timeout-ms and --settle-ms take whole numbers";
        return std::nullopt;
    }
    options.port = static_cast<std::uint16_t>(*port);
    options.seed = static_cast<std::uint64_t>(*seed);
    options.timeout = std::chrono::milliseconds(*timeout);
    options.settle = std::chrono::milliseconds(*settle);
    const std::string pause = args.text("pause-us", "0");
    // Example: 200-800 gives low 200 and high 800, a uniform pause, while 300 gives 300 for both,
    // a fixed pause. The default 0 gives a high of 0, which the arrival reader takes as no pause
    // at all. An empty LOW, as in -5, fails to parse.
    const auto dash = pause.find('-');
    long low = 0;
    long high = 0;
    const auto lowText = pause.substr(0, dash);
    const auto highText = dash == std::string::npos ? lowText : pause.substr(dash + 1);
    if (std::from_chars(lowText.data(), lowText.data() + lowText.size(), low).ec != std::errc() ||
        std::from_chars(highText.data(), highText.data() + highText.size(), high).ec !=
            std::errc() ||
        low < 0 || high < low) {
        fault = "--pause-us takes US or LOW-HIGH";
        return std::nullopt;
    }
    options.pause = {std::chrono::microseconds(low), std::chrono::microseconds(high)};
    return options;
}

// The titles of a manifest, newest first.
std::vector<std::string> titlesOf(const std::vector<ManifestEntry>& entries) {
    std::vector<std::string> titles;
    for (const auto& entry : entries) {
        titles.push_back(entry.title);
    }
    return titles;
}

// Uses the connection main opened. With --print each title is written as hex, one per line, so GBK
// bytes pass through the console unchanged.
int runList(const Arguments& args, ReferenceClient& client) {
    const auto result = client.titleList();
    if (args.has("print")) {
        for (const auto& title : result.titles) {
            std::cout << toHex(title) << '\n';
        }
    }
    // The line says one arrival only when the list came complete; otherwise it carries the
    // client's fault text, and the list fails before any comparison.
    std::cout << "list: " << result.titles.size() << " titles, "
              << (result.complete ? "one arrival" : result.fault) << std::endl;
    if (!result.complete) {
        return 1;
    }
    // An invalid --min-titles here falls back to 1 through value_or rather than being refused.
    if (args.has("expect")) {
        std::vector<ManifestEntry> expected;
        std::string fault;
        if (!readManifest(args.text("expect"), expected, fault) ||
            !listMatches(result.titles, titlesOf(expected),
                         static_cast<std::size_t>(args.number("min-titles", 1).value_or(1)),
                         fault)) {
            std::cerr << "list: " << fault << '\n';
            return 1;
        }
    }
    return 0;
}

// Prints one summary line of the download's counters and elapsed microseconds, whether or not the
// download finished.
void report(const ReferenceClient::DownloadResult& result) {
    std::cout << "download: bytes=" << result.bytes.size() << " arrivals=" << result.arrivals
              << " requests=" << result.requests << " strays=" << result.strayArrivals
              << " us=" << result.elapsed.count() << std::endl;
}

int runDownload(const Arguments& args, ReferenceClient& client) {
    std::string title;
    if (!fromHex(args.text("title-hex"), title)) {
        return usage("--title-hex takes the title's bytes as hex");
    }
    const auto result = client.download(title);
    report(result);
    if (!result.finished) {
        std::cerr << "download: " << result.fault << '\n';
        return 1;
    }
    // The file is written before the --expect comparison, so it holds the downloaded bytes even
    // when that check then fails.
    if (args.has("out")) {
        std::ofstream(args.text("out"), std::ios::binary) << result.bytes;
    }
    if (args.has("expect")) {
        std::string expected;
        if (!readWholeFile(args.text("expect"), expected)) {
            std::cerr << "download: cannot read " << args.text("expect") << '\n';
            return 1;
        }
        // The comparison is over whole byte strings, so a length difference or any changed byte
        // fails; the message gives both sizes.
        if (expected != result.bytes) {
            std::cerr << "download: " << result.bytes.size() << " bytes differ from the "
                      << expected.size() << " expected\n";
            return 1;
        }
    }
    return 0;
}

// Takes options rather than a connected client because each picture is sent over a connection of
// its own, opened and dropped within the loop.
int runUpload(const Arguments& args, const ClientOptions& options) {
    std::vector<ManifestEntry> entries;
    std::string fault;
    if (args.has("manifest")) {
        if (!readManifest(args.text("manifest"), entries, fault)) {
            return usage(fault);
        }
    } else {
        ManifestEntry entry;
        if (!fromHex(args.text("title-hex"), entry.title) || !args.has("file")) {
            return usage("upload takes --title-hex HEX --file FILE or --manifest MANIFEST");
        }
        entry.path = args.text("file");
        entries.push_back(entry);
    }
    // Newest first in the manifest: the last entry is uploaded first.
    int chunks = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        std::string picture;
        if (!readWholeFile(it->path, picture)) {
            std::cerr << "upload: cannot read " << it->path << '\n';
            return 1;
        }
        ReferenceClient client(options);
        if (!client.connect()) {
            std::cerr << "upload: " << client.error() << '\n';
            return 1;
        }
        const auto result = client.upload(it->title, picture);
        // The first picture that cannot be read, connected for or sent stops the upload with exit
        // 1. Pictures sent before it are not undone here.
        if (!result.sent) {
            std::cerr << "upload of " << toHex(it->title) << ": " << result.fault << '\n';
            return 1;
        }
        chunks += result.chunks;
    }
    std::cout << "upload: " << entries.size() << " pictures in " << chunks << " chunks"
              << std::endl;
    return 0;
}

// Every picture file is read into the plan before soak starts, so an unreadable file ends with
// exit 2 and no traffic. An empty manifest also exits 2 with its own message, since readManifest
// left fault empty.
int runSoak(const Arguments& args, ReferenceClient& client) {
    std::vector<ManifestEntry> entries;
    std::string fault;
    if (!readManifest(args.text("manifest"), entries, fault) || entries.empty()) {
        return usage(fault.empty() ? "soak needs a non-empty --manifest" : fault);
    }
    SoakPlan plan;
    for (const auto& entry : entries) {
        SoakPicture picture{entry.title, {}};
        if (!readWholeFile(entry.path, picture.bytes)) {
            return usage("cannot read " + entry.path);
        }
        plan.pictures.push_back(std::move(picture));
    }
    // Lists are checked against the whole store, newest first, which may hold more pictures
    // than the soak downloads.
    std::vector<ManifestEntry> listed = entries;
    // With --list-manifest the download manifest no longer serves as the expected list; its
    // entries are replaced wholly.
    if (args.has("list-manifest")) {
        listed.clear();
        if (!readManifest(args.text("list-manifest"), listed, fault)) {
            return usage(fault);
        }
    }
    plan.listed = titlesOf(listed);
    // The defaults are 100 downloads, list-every 0, at least 1 title, 600 seconds and seed 1. Any
    // value that is not a whole, non-negative number exits 2.
    const auto count = args.number("count", 100);
    const auto listEvery = args.number("list-every", 0);
    const auto least = args.number("min-titles", 1);
    const auto maxSeconds = args.number("max-seconds", defaultMaxSeconds);
    const auto seed = args.number("seed", 1);
    if (!count || !listEvery || !least || !maxSeconds || !seed) {
        return usage("--count, --list-every, --min-titles, --max-seconds take whole numbers");
    }
    plan.count = *count;
    plan.listEvery = *listEvery;
    plan.leastTitles = static_cast<std::size_t>(*least);
    plan.maxTime = std::chrono::seconds(*maxSeconds);
    plan.seed = static_cast<std::uint64_t>(*seed);
    const SoakOutcome outcome = soak(client, plan);
    std::cout << soakSummary(outcome) << std::endl;
    // A non-empty failure string is the only sign of a fault, and the summary is printed either
    // way.
    if (!outcome.failure.empty()) {
        std::cerr << "soak: " << outcome.failure << '\n';
        return 1;
    }
    return 0;
}

} // namespace

// Options are validated before the command is checked, so a bad --port exits 2 even for an unknown
// command. upload opens its own connections, while list, download and soak share one connection
// opened here, and a failed connect exits 1.
int main(int argc, char** argv) {
    std::string fault;
    const auto args = parse(argc, argv, fault);
    if (!args) {
        return usage(fault);
    }
    const auto options = clientOptions(*args, fault);
    if (!options) {
        return usage(fault);
    }
    if (args->command == "upload") {
        return runUpload(*args, *options);
    }
    if (args->command != "list" && args->command != "download" && args->command != "soak") {
        return usage("unknown command " + args->command);
    }
    ReferenceClient client(*options);
    if (!client.connect()) {
        std::cerr << args->command << ": " << client.error() << '\n';
        return 1;
    }
    if (args->command == "list") {
        return runList(*args, client);
    }
    if (args->command == "download") {
        return runDownload(*args, client);
    }
    return runSoak(*args, client);
}
