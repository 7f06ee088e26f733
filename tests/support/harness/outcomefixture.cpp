// A test program for the harness's own test (outcome_test.sh): one case of each outcome.
#include <gtest/gtest.h>

namespace {

TEST(Outcome, Passes) {
    EXPECT_EQ(1 + 1, 2);
}

TEST(Outcome, Skips) {
    GTEST_SKIP() << "this case skips on purpose";
}

TEST(Outcome, Fails) {
    ADD_FAILURE() << "this case fails on purpose";
}

} // namespace
