// The answer timer of the Win32 layer: once after its interval, never after stop() or its
// destruction, again after a new start().
#include "foundation/windows/answertimer.h"
#include "tests/foundation/windows/win32/win32testing.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>
#include <memory>

namespace zanvik {
namespace {

using namespace std::chrono_literals;

TEST(AnswerTimer, FiresOnceFromTheMessageLoop) {
    testing::layer();
    int fired = 0;
    AnswerTimer timer(20ms, [&fired] { ++fired; });
    EXPECT_FALSE(timer.running());
    timer.start();
    EXPECT_TRUE(timer.running());
    EXPECT_EQ(fired, 0); // not before the loop runs
    EXPECT_TRUE(testing::pumpUntil([&fired] { return fired > 0; }));
    EXPECT_FALSE(timer.running());
    // Single-shot: a long stretch of the loop later it has still fired once.
    bool laterFired = false;
    AnswerTimer marker(200ms, [&laterFired] { laterFired = true; });
    marker.start();
    EXPECT_TRUE(testing::pumpUntil([&laterFired] { return laterFired; }));
    EXPECT_EQ(fired, 1);
}

struct CancelRow {
    const char* name;
    void (*cancel)(std::unique_ptr<AnswerTimer>& timer);
};

class AnswerTimerCancel : public ::testing::TestWithParam<CancelRow> {};

TEST_P(AnswerTimerCancel, KeepsItFromFiring) {
    testing::layer();
    int fired = 0;
    auto timer = std::make_unique<AnswerTimer>(30ms, [&fired] { ++fired; });
    timer->start();
    GetParam().cancel(timer);
    bool markerFired = false;
    AnswerTimer marker(150ms, [&markerFired] { markerFired = true; });
    marker.start();
    EXPECT_TRUE(testing::pumpUntil([&markerFired] { return markerFired; }));
    EXPECT_EQ(fired, 0);
    if (timer != nullptr) {
        EXPECT_FALSE(timer->running());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnswerTimerCancel,
    ::testing::Values(CancelRow{"Stop", [](std::unique_ptr<AnswerTimer>& timer) { timer->stop(); }},
                      CancelRow{"Destroy",
                                [](std::unique_ptr<AnswerTimer>& timer) { timer.reset(); }}),
    testing::rowName);

TEST(AnswerTimer, MayDestroyItselfFromItsRoutineAndCanBeStartedAgain) {
    testing::layer();
    int fired = 0;
    std::unique_ptr<AnswerTimer> timer;
    timer = std::make_unique<AnswerTimer>(10ms, [&fired, &timer] {
        ++fired;
        if (fired == 2) {
            timer.reset();
        } else {
            timer->start(); // again, from its own routine
        }
    });
    timer->start();
    EXPECT_TRUE(testing::pumpUntil([&timer] { return timer == nullptr; }));
    EXPECT_EQ(fired, 2);
}

} // namespace
} // namespace zanvik
