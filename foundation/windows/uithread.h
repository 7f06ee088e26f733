#pragma once

// Handing work from a worker thread to the UI thread, where the window layer lives.

#include <functional>

namespace zanvik {

// Runs the routine on the UI thread, later, from its message loop; returns at once. Nothing
// runs when no layer exists or the program has ended. Any thread.
void postToUiThread(std::function<void()> routine);

// Runs the routine on the UI thread and waits until it has run; false when it could not run
// (no layer). Call it only from a worker thread: the UI thread would wait for itself.
bool runOnUiThread(const std::function<void()>& routine);

} // namespace zanvik
