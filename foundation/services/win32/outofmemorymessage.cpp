/*
 * Reports a failed allocation twice: in English on standard error, and in a task-modal error box
 * whose GBK text is written into a fixed stack buffer.
 */
#include "foundation/services/outofmemorymessage.h"

#include "foundation/services/win32/outofmemorytext.h"

#include <array>
#include <cstdio>
#include <windows.h>

namespace zanvik {

void showOutOfMemoryMessage(std::size_t bytesAsked) {
    std::fprintf(stderr, "Zanvik: out of memory: could not allocate %llu bytes.\n",
                 static_cast<unsigned long long>(bytesAsked));
    std::array<char, 128> text{};
    ::MessageBoxA(nullptr, services::outOfMemoryText(text, bytesAsked), "Zanvik1.2",
                  MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace zanvik
