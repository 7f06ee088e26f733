/*
 * Runs and checks download soaks on one ReferenceClient connection. soak() interleaves optional
 * title-list checks with downloads of randomly picked pictures and stops at the first fault or
 * when out of time. It sums the client's per-exchange counters into a SoakOutcome. listMatches()
 * checks a received list against the store's titles, newest first. titlesFitting() computes how
 * many of those titles a list of a given byte size holds, which the tests pass as the least a list
 * must contain. soakSummary() prints an outcome as one line.
 */
#include "tests/realpath/refclient/soak.h"

#include "tests/realpath/refclient/gbktext.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace zanvik::realpath {
namespace {

using Clock = std::chrono::steady_clock;

// "[reqimgtitle]", which opens a title list.
constexpr std::size_t listTagBytes = 13;

} // namespace

// A list passes when it is a prefix of newestFirst and holds at least min(least, store size)
// titles. Example: with 5 stored titles and least 3, the first 4 titles pass, the first 2 fail as
// fewer than 3, and 6 titles fail before any entry is compared.
bool listMatches(const std::vector<std::string>& got, const std::vector<std::string>& newestFirst,
                 std::size_t least, std::string& fault) {
    if (got.size() > newestFirst.size()) {
        fault = "the list has " + std::to_string(got.size()) + " titles, the store " +
                std::to_string(newestFirst.size());
        return false;
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != newestFirst[i]) {
            // Positions are reported from 1, and titles are shown through toHex because they are
            // GBK bytes.
            fault = "list entry " + std::to_string(i + 1) + " is " + toHex(got[i]) + ", expected " +
                    toHex(newestFirst[i]) + " (newest first, whole titles)";
            return false;
        }
    }
    const std::size_t wanted = std::min(least, newestFirst.size());
    if (got.size() < wanted) {
        fault = "the list has " + std::to_string(got.size()) + " titles, fewer than " +
                std::to_string(wanted);
        return false;
    }
    return true;
}

// Counts the 13 tag bytes, then each title's size, plus one separator byte from the second title
// on. It stops at the first title that does not fit, since a list is a prefix. Example: at 724
// bytes with 30-byte titles, the first takes 13 + 30 = 43 and each next adds 31, so 22 fit (694
// bytes) and a 23rd would need 725.
std::size_t titlesFitting(const std::vector<std::string>& newestFirst, std::size_t bytes) {
    std::size_t used = listTagBytes;
    std::size_t count = 0;
    for (const auto& title : newestFirst) {
        const std::size_t size = title.size() + (count == 0 ? 0 : 1);
        if (used + size > bytes) {
            break;
        }
        used += size;
        ++count;
    }
    // 1 is returned even when the first title alone does not fit.
    return std::max<std::size_t>(count, 1);
}

SoakOutcome soak(ReferenceClient& client, const SoakPlan& plan) {
    SoakOutcome outcome;
    if (plan.pictures.empty()) {
        outcome.failure = "nothing to download";
        return outcome;
    }
    // A fixed seed gives the same sequence of picks on every run of the same plan.
    std::mt19937_64 random(plan.seed * 7919);
    const auto started = Clock::now();
    const auto deadline = started + plan.maxTime;
    std::string fault;
    // Checking the failure in the loop condition ends the soak after the first failed list or
    // download.
    for (long i = 0; i < plan.count && outcome.failure.empty(); ++i) {
        if (Clock::now() >= deadline) {
            outcome.failure =
                "out of time after " + std::to_string(outcome.downloads) + " downloads";
            break;
        }
        // i starts at 0, so the first download is preceded by a list. With count 16 and listEvery
        // 4, lists come before downloads 1, 5, 9 and 13.
        if (plan.listEvery > 0 && i % plan.listEvery == 0) {
            const auto list = client.titleList();
            ++outcome.lists;
            if (!list.complete) {
                outcome.failure = "list " + std::to_string(outcome.lists) + ": " + list.fault;
            } else if (!listMatches(list.titles, plan.listed, plan.leastTitles, fault)) {
                outcome.failure = "list " + std::to_string(outcome.lists) + ": " + fault;
            }
            if (!outcome.failure.empty()) {
                break;
            }
        }
        const auto pick =
            std::uniform_int_distribution<std::size_t>(0, plan.pictures.size() - 1)(random);
        const SoakPicture& picture = plan.pictures[pick];
        const auto result = client.download(picture.title);
        ++outcome.downloads;
        // Counters are added even for a failed download, so the summary includes its partial
        // figures.
        outcome.arrivals += result.arrivals;
        outcome.requests += result.requests;
        outcome.strays += result.strayArrivals;
        outcome.bytes += result.bytes.size();
        const std::string which =
            "download " + std::to_string(outcome.downloads) + " of " + toHex(picture.title) + ": ";
        if (!result.finished) {
            outcome.failure = which + result.fault;
        } else if (result.bytes != picture.bytes) {
            outcome.failure = which + std::to_string(result.bytes.size()) +
                              " bytes differ from the " + std::to_string(picture.bytes.size()) +
                              " stored";
        }
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return outcome;
}

std::string soakSummary(const SoakOutcome& outcome) {
    // snprintf truncates a line longer than 255 characters. failures is only 0 or 1, because the
    // soak stops at its first fault.
    char line[256];
    std::snprintf(line, sizeof line,
                  "soak: downloads=%ld lists=%ld bytes=%llu arrivals=%ld requests=%ld strays=%ld "
                  "failures=%d seconds=%.1f",
                  outcome.downloads, outcome.lists, static_cast<unsigned long long>(outcome.bytes),
                  outcome.arrivals, outcome.requests, outcome.strays,
                  outcome.failure.empty() ? 0 : 1, outcome.seconds);
    return line;
}

} // namespace zanvik::realpath
