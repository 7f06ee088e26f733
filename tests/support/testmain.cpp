// The one main of every GoogleTest program of the project. CTest runs each case as a test of its
// own (--gtest_filter naming it); the exit code tells passed, failed and skipped apart
// (testoutcome.h). Built twice: for programs that drive windows (ZANVIK_TEST_WINDOW_LAYER) it
// makes the one window layer, and with it the one QApplication, before the first case and
// destroys it after the last while Qt is still whole, so that a window or buffer that a handler
// leaked shows in the leak check at exit. Listing the cases makes nothing.
#include "tests/support/testoutcome.h"

#ifdef ZANVIK_TEST_WINDOW_LAYER
#include "foundation/windows/windowlayer.h"
#endif

#include <gtest/gtest.h>
#include <iostream>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
#ifdef ZANVIK_TEST_WINDOW_LAYER
    const zanvik::WindowLayer layer(argc, argv);
#endif
    const int result = RUN_ALL_TESTS();
    return zanvik::testing::exitCodeFor(*::testing::UnitTest::GetInstance(), result, std::cerr);
}
