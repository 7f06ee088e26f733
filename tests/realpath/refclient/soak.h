#pragma once

// Many downloads of random pictures on one connection of the reference client, with a title
// list every few downloads: every picture byte for byte, every list whole. Bounded in count and
// in time.

#include "tests/realpath/refclient/referenceclient.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zanvik::realpath {

struct SoakPicture {
    std::string title; // GBK bytes
    std::string bytes;
};

struct SoakPlan {
    std::vector<SoakPicture> pictures; // what the downloads pick from
    std::vector<std::string> listed;   // the whole store's titles, newest first
    long count = 100;                  // downloads
    long listEvery = 0;                // a list before every K-th download; 0: none
    std::size_t leastTitles = 1;       // the least a list must hold (all, when fewer are stored)
    std::chrono::seconds maxTime{600}; // the soak fails when its count is not reached by then
    std::uint64_t seed = 1;
};

struct SoakOutcome {
    long downloads = 0;
    long lists = 0;
    long arrivals = 0;
    long requests = 0;
    long strays = 0;
    std::uint64_t bytes = 0;
    double seconds = 0;
    std::string failure; // empty when every download and list held; else the first fault
};

SoakOutcome soak(ReferenceClient& client, const SoakPlan& plan);

// One line of figures: "soak: downloads=... failures=0|1 seconds=...".
std::string soakSummary(const SoakOutcome& outcome);

// Whether a list is the newest of the stored titles, in order, whole, and at least `least` of
// them (all, when fewer are stored); else `fault` says what is wrong.
bool listMatches(const std::vector<std::string>& got, const std::vector<std::string>& newestFirst,
                 std::size_t least, std::string& fault);

// How many of the newest titles a list of at most `bytes` bytes holds ("[reqimgtitle]" and the
// titles joined by ","); at least 1.
std::size_t titlesFitting(const std::vector<std::string>& newestFirst, std::size_t bytes);

} // namespace zanvik::realpath
