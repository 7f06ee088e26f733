#pragma once

// The notices that standard controls send to their parent window (clicks, text changes,
// selection changes, page changes, colour questions), turned into the events and colours of
// their rows. Called by every window that can be a parent: the top-level windows and the
// containers (group box, tab control).

#include "foundation/windows/win32/win32api.h"

namespace zanvik::win32 {

// Handles the message when it is a notice of one of the layer's controls; false (result left
// alone) when it is not, and the window's usual procedure should have it.
bool handleChildNotice(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

} // namespace zanvik::win32
