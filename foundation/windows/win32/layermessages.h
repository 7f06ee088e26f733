#pragma once

// The private window messages of the Win32 backend, all above WM_APP.

#include "foundation/windows/win32/win32api.h"

namespace zanvik::win32 {

// To the layer's message window: run the queued call whose id is in wParam.
inline constexpr UINT queuedCallMessage = WM_APP + 1;
// To the layer's message window: a socket notice (wParam the socket, lParam the event).
inline constexpr UINT socketNoticeMessage = WM_APP + 2;
// To the layer's message window, sent from another thread: run the routine that lParam points
// to and answer 1.
inline constexpr UINT runHereMessage = WM_APP + 3;

} // namespace zanvik::win32
