#pragma once

// Helpers for the tests of the Win32 window layer, which run under Wine with an X server of
// their own (tests/windows/xserver.sh): the process's layer, pumping messages until something
// has happened, and the input of the system's own queue.

#include "foundation/windows/win32/win32api.h"
#include "foundation/windows/windowlayer.h"

#include <chrono>
#include <functional>

namespace zanvik::testing {

// The process's window layer, which the test main makes before the first case.
WindowLayer& layer();

// Handles the messages of the UI thread until the condition holds or the limit has passed (a few
// milliseconds apart); gives whether it held. For what the system or another thread does in its
// own time, never to measure time.
bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// The open window made from this definition, loaded modeless when there is none yet.
Window& openModeless(const WindowDefinition& definition);

// Presses or releases the left button at a point on the screen, through the system's input
// queue (the button's state changes as a user's would).
void sendLeftButton(POINT screen, bool down);
void sendMouseMove(POINT screen);
void sendKey(WORD virtualKey);

// The centre of a window on the screen.
POINT screenCentreOf(HWND window);

} // namespace zanvik::testing
