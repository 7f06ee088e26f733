#pragma once

#include <cstddef>
#include <string_view>

// Reading paths in the program's code page (GBK, the system's ANSI code page 936) on Windows.
// The trail byte of a two-byte character may be 0x5C, the byte of "\": a path is walked
// character by character, so such a byte is never taken for a separator (the folder
// "癨" is the bytes B0 5C).
namespace zanvik::services {

// Where the last separator ("\" or "/", the two that Windows takes) stands; npos when the path
// holds none.
std::size_t lastSeparatorAt(std::string_view path);

// Whether the path ends with a separator character (not with a trail byte 0x5C).
bool endsWithSeparator(std::string_view path);

// The last part of the path: everything after its last separator, or the whole path.
std::string_view lastPathPart(std::string_view path);

// Whether a file name is one of the names that Windows gives its devices in every folder:
// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$ and CONOUT$, in any case, alone or
// with any extension and trailing spaces or dots ("nul.jpg", "Com1 .tar.gz"). Opening such a
// name opens the device, not a file in the folder.
bool isDeviceName(std::string_view fileName);

} // namespace zanvik::services
