#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zanvik::server::testing {

// The log lines of a server running in this process: standard error goes to a file from
// construction until destruction, and the test reads it while the server runs. A line is
// written with one write call, so a poll never sees half of one.
class CapturedLog final {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::string text() const;
    // Polls until the log holds `part` at least `times` times in all, within the limit.
    bool waitFor(std::string_view part, int times = 1,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // How often `part` occurs in the log.
    int count(std::string_view part) const;

private:
    std::string path_;
    int savedStderr_ = -1;
};

} // namespace zanvik::server::testing
