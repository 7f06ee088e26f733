// A test program for the harness's leak test (leak_test.sh): handlers that the window layer runs
// from Qt's event dispatch, one leaking a window, one a buffer, one leaking nothing.
#include "foundation/windows/windowlayer.h"

#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace zanvik {
namespace {

// Kept only through a volatile pointer that is overwritten, so that nothing reaches the block.
void* volatile lost = nullptr;

// Opens a window whose created handler does `handle`, lets its events run, and closes it.
void openAndClose(Handler handle) {
    const WindowDefinition definition{
        .caption = "leak", .outerSize = {106, 88}, .created = std::move(handle)};
    ASSERT_TRUE(loadWindow(definition, Modality::Modeless));
    Window* window = openWindow(definition);
    ASSERT_NE(window, nullptr);
    processPendingEvents();
    window->close();
    processPendingEvents();
}

TEST(Leak, AWindowMadeInAHandler) {
    openAndClose([](Window&) {
        auto* forgotten = new QWidget;
        forgotten->resize(10, 10);
        lost = forgotten;
        lost = nullptr;
    });
}

TEST(Leak, ABufferMadeInAHandler) {
    openAndClose([](Window&) {
        char* forgotten = new char[4096];
        std::memset(forgotten, 1, 4096);
        lost = forgotten;
        lost = nullptr;
    });
}

TEST(Leak, Nothing) {
    openAndClose([](Window&) {});
}

} // namespace
} // namespace zanvik
