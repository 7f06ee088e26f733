/*
 * Redirects this process's standard error into a temporary file for the object's lifetime and lets
 * tests read, count and wait for text in it.
 */
#include "capturedlog.h"

#include "tests/support/filecontents.h"

#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace zanvik::server::testing {

CapturedLog::CapturedLog() {
    std::string pattern = "/tmp/zanvik-log-XXXXXX";
    // mkstemp writes the generated name into the buffer, so the pattern must be a writable string.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return;
    }
    path_ = pattern;
    savedStderr_ = ::dup(STDERR_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

CapturedLog::~CapturedLog() {
    if (savedStderr_ >= 0) {
        ::dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
    }
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

std::string CapturedLog::text() const {
    return path_.empty() ? std::string() : zanvik::testing::fileContents(path_);
}

int CapturedLog::count(std::string_view part) const {
    const std::string all = text();
    int found = 0;
    // Restarting one byte after each match counts overlapping occurrences, so "aa" in "aaa" counts
    // 2.
    for (auto at = all.find(part); at != std::string::npos; at = all.find(part, at + 1)) {
        ++found;
    }
    return found;
}

bool CapturedLog::waitFor(std::string_view part, int times, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (count(part) < times) {
        // The deadline is checked only after a count falls short, so text that is present at the
        // deadline still succeeds.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace zanvik::server::testing
