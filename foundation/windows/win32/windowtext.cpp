#include "foundation/windows/win32/windowtext.h"

#include <string>

namespace zanvik::win32 {

Text windowText(HWND window) {
    // The length in bytes may be over-estimated (the system may count before converting), never
    // under-estimated; the copy says how much it wrote.
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, bytes.data(), length + 1);
    bytes.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return Text(bytes);
}

} // namespace zanvik::win32
