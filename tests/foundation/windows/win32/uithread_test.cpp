// Handing work from a worker thread to the UI thread of the Win32 layer.
#include "foundation/windows/uithread.h"
#include "tests/foundation/windows/win32/win32testing.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace zanvik {
namespace {

// The worker posts three routines and does not wait for them. They can only run while the UI
// thread handles its messages, and they must run in posting order. Each one records its index and
// checks the thread it runs on.
TEST(UiThread, PostedRoutinesRunOnTheUiThreadInOrder) {
    testing::layer();
    const DWORD ui = GetCurrentThreadId();
    std::vector<int> order;
    std::atomic<bool> posted{false};
    bool allOnUi = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            postToUiThread([&order, &allOnUi, ui, i] {
                order.push_back(i);
                allOnUi = allOnUi && GetCurrentThreadId() == ui;
            });
        }
        // posted is atomic because the pump's condition reads it on the UI thread while the worker
        // sets it. order and allOnUi are written only by the routines, which run on the UI thread.
        posted = true;
    });
    // Pump before joining: the posted routines run only inside this pump, so the condition needs
    // both the flag and all three entries.
    EXPECT_TRUE(testing::pumpUntil([&] { return posted.load() && order.size() == 3; }));
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnUi);
}

TEST(UiThread, RunOnUiThreadWaitsUntilTheRoutineHasRun) {
    testing::layer();
    const DWORD ui = GetCurrentThreadId();
    DWORD ranOn = 0;
    std::atomic<bool> returned{false};
    bool result = false;
    bool ranBeforeReturn = false;
    std::thread worker([&] {
        // runOnUiThread holds the worker until the UI thread has run the routine. ranOn is
        // therefore already set when ranBeforeReturn is taken.
        result = runOnUiThread([&ranOn] { ranOn = GetCurrentThreadId(); });
        ranBeforeReturn = ranOn != 0;
        returned = true;
    });
    // The worker's call can only return once the UI thread handles its messages here. Joining
    // first would leave the worker waiting on a routine that never runs.
    EXPECT_TRUE(testing::pumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_EQ(ranOn, ui);
}

} // namespace
} // namespace zanvik
