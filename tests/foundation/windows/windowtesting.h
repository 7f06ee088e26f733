#pragma once

// Helpers for tests that drive windows of the layer with QTest under the offscreen platform.
// Mouse input goes through the QWindow, as the window system's would, so that Qt's own
// routing (implicit grab included) takes part.

#include "foundation/windows/windowlayer.h"

#include <QPoint>
#include <chrono>
#include <functional>

class QWidget;

namespace zanvik::testing {

// The process's window layer, which the test main makes before the first case (QT tests).
WindowLayer& layer();

// The centre of a widget, in its own coordinates.
QPoint centreOf(const QWidget* widget);
void pressLeft(QWidget* widget, QPoint at);
void releaseLeft(QWidget* widget, QPoint at);
void moveMouse(QWidget* widget, QPoint at, bool leftHeld);
inline void pressLeft(QWidget* widget) {
    pressLeft(widget, centreOf(widget));
}
inline void releaseLeft(QWidget* widget) {
    releaseLeft(widget, centreOf(widget));
}

// Runs the step once the current call has gone back to an event loop (for instance inside the
// nested loop of a modal window).
void later(std::function<void()> step);
// Runs the step once the condition holds, looked at every few milliseconds from whichever event
// loop runs: typically from inside a nested loop that an event handler starts meanwhile (a
// modal window, the move loop; QTest's mouse functions may run the handlers before they
// return). When the condition does not hold within the limit the test fails and the step never
// runs; a test that needs the step to have run checks that itself.
void whenReady(std::function<bool()> condition, std::function<void()> step,
               std::chrono::milliseconds limit = std::chrono::seconds(10));
// whenReady for the common case: the step gets the window made from this definition once it is
// open.
void whenOpen(const WindowDefinition& definition, std::function<void(Window&)> step);

// The open window made from this definition; fails the test when there is none.
Window& openedWindow(const WindowDefinition& definition);

} // namespace zanvik::testing
