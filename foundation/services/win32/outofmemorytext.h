#pragma once

#include <cstddef>
#include <span>

namespace zanvik::services {

// The out-of-memory message in GBK, "内存不足，程序将退出。" and on a second line the bytes
// asked for, "(123 字节)", written into `out` with its terminating zero (cut short when `out`
// is too small); gives out.data(). Allocates nothing.
const char* outOfMemoryText(std::span<char> out, std::size_t bytesAsked);

} // namespace zanvik::services
