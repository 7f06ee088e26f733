#pragma once

#include <cstddef>

namespace zanvik {

// The program's out-of-memory reporter (setOutOfMemoryReporter): a line on stderr, then an
// error message box with no owner that names the bytes asked for, "内存不足，程序将退出。", and
// waits for the user; the process ends after it. The Windows box asks for no memory of its own
// on the way, so it can still be shown when none is left.
void showOutOfMemoryMessage(std::size_t bytesAsked);

} // namespace zanvik
