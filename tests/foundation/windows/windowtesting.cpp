/*
 * Provides the helpers that tests use to drive layer windows. The mouse helpers map a point from a
 * widget to its top-level window and send the QTest event to that window's QWindow. later and
 * whenReady put steps off until an event loop runs, which may be a nested one. whenReady uses a
 * timer owned by qApp that deletes itself once the step has run or the limit has passed. whenOpen
 * and openedWindow find the window made from a definition by calling openWindow.
 */
#include "windowtesting.h"

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace zanvik::testing {
namespace {

// Writes the point mapped into top-level coordinates to inWindow. For example, a widget placed at
// (10,20) in its window with at = (5,5) gives (15,25).
QWindow* windowOf(QWidget* widget, QPoint at, QPoint& inWindow) {
    QWidget* top = widget->window();
    inWindow = widget->mapTo(top, at);
    return top->windowHandle();
}

} // namespace

WindowLayer& layer() {
    return WindowLayer::instance();
}

QPoint centreOf(const QWidget* widget) {
    return {widget->width() / 2, widget->height() / 2};
}

void pressLeft(QWidget* widget, QPoint at) {
    QPoint inWindow;
    QWindow* window = windowOf(widget, at, inWindow);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow);
}

void releaseLeft(QWidget* widget, QPoint at) {
    QPoint inWindow;
    QWindow* window = windowOf(widget, at, inWindow);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow);
}

void moveMouse(QWidget* widget, QPoint at, bool /*leftHeld*/) {
    QPoint inWindow;
    QWindow* window = windowOf(widget, at, inWindow);
    QTest::mouseMove(window, inWindow);
}

// The queued invocation goes through qApp's event queue, so the step runs on a later pass of
// whichever loop processes posted events, never inside this call.
void later(std::function<void()> step) {
    QMetaObject::invokeMethod(qApp, std::move(step), Qt::QueuedConnection);
}

void whenReady(std::function<bool()> condition, std::function<void()> step,
               std::chrono::milliseconds limit) {
    // Parenting to qApp keeps the timer alive after this function returns. Both ways out of the
    // lambda stop it and call deleteLater.
    auto* poll = new QTimer(qApp);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, deadline, condition = std::move(condition), step = std::move(step)] {
                         // The timer is stopped before the step runs. If the step starts a nested
                         // loop, the timer cannot fire there again and run the step a second time.
                         if (condition()) {
                             poll->stop();
                             poll->deleteLater();
                             step();
                         } else if (std::chrono::steady_clock::now() > deadline) {
                             poll->stop();
                             poll->deleteLater();
                             // A non-fatal failure: the test goes on, but the step is dropped.
                             ADD_FAILURE() << "what the test waited for did not happen in time";
                         }
                     });
    poll->start(5);
}

void whenOpen(const WindowDefinition& definition, std::function<void(Window&)> step) {
    // The definition is captured by reference, so it must outlive the wait. The step looks the
    // window up again and dereferences it, which relies on it still being open right after the
    // condition held.
    whenReady([&definition] { return openWindow(definition) != nullptr; },
              [&definition, step = std::move(step)] { step(*openWindow(definition)); });
}

Window& openedWindow(const WindowDefinition& definition) {
    Window* window = openWindow(definition);
    if (window == nullptr) {
        // The caption is printed by length with %.*s, so it need not be null-terminated. The
        // function aborts instead of adding a test failure because it has no window to return a
        // reference to.
        std::fprintf(stderr, "expected window \"%.*s\" to be open\n",
                     static_cast<int>(definition.caption.size()), definition.caption.data());
        std::abort();
    }
    return *window;
}

} // namespace zanvik::testing
