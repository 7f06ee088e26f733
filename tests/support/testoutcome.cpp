/*
 * Maps a GoogleTest run to an exit code for CTest, checking the causes in order: failure, empty
 * filter, then skips.
 */
#include "tests/support/testoutcome.h"

#include <cstdlib>
#include <string_view>

namespace zanvik::testing {
namespace {

// An unset variable reads as empty, so unset and set-to-empty count alike.
std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

} // namespace

int exitCodeFor(const ::testing::UnitTest& run, int result, std::ostream& report) {
    if (result != 0) {
        return result;
    }
    if (run.test_to_run_count() == 0) {
        report << "FAIL: no test case matches the filter; was it renamed or removed?\n";
        return 1;
    }
    // A mix passes. One passed and two skipped gives 0; only an all-skipped run goes on to the CI
    // check.
    if (run.skipped_test_count() == 0 || run.successful_test_count() > 0) {
        return 0;
    }
    if (environment("CI") == "true" && environment("ZANVIK_MAY_SKIP").empty()) {
        report << "FAIL: skipped under CI, and this test declares no reason why it may skip "
                  "there\n";
        return 1;
    }
    return 77;
}

} // namespace zanvik::testing
