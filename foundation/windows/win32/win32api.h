#pragma once

// The one way the Win32 backend includes the system's headers: Winsock 2 before <windows.h>
// (which would otherwise pull in Winsock 1), no min/max macros, the ANSI names. The layer's own
// headers come first in every file, so that <windows.h>'s macros (WM_NCLBUTTONDOWN, HTCAPTION)
// meet windowlayer.h's constants already declared.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef STRICT
#define STRICT
#endif

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
// clang-format on
