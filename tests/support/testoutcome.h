#pragma once

#include <gtest/gtest.h>
#include <ostream>

namespace zanvik::testing {

// The exit code CTest reads from a test program that ran RUN_ALL_TESTS with the given result.
// - Any failure: that result.
// - No case matched the filter: 1 (CTest names one case per test; a case that no longer exists
//   must not pass).
// - Every case that ran was skipped: 77, which CTest shows as skipped. Under CI (CI=true) a skip
//   is a failure (1) unless the test declares why it may skip there (environment variable
//   ZANVIK_MAY_SKIP, set by zanvik_test's MAY_SKIP), so that a run in CI checks what it says it
//   checked.
// - Otherwise 0.
// What made the outcome a failure or a skip is written to `report`.
int exitCodeFor(const ::testing::UnitTest& run, int result, std::ostream& report);

} // namespace zanvik::testing
