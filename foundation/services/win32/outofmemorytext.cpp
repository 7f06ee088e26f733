#include "foundation/services/win32/outofmemorytext.h"

#include <cstdio>

namespace zanvik::services {

namespace {

// "内存不足，程序将退出。\n(%llu 字节)" in GBK: the text is needed when no memory is left to
// convert it.
constexpr const char* messageFormat =
    "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3\xA3\xAC\xB3\xCC\xD0\xF2\xBD\xAB\xCD\xCB\xB3\xF6\xA1\xA3"
    "\n(%llu \xD7\xD6\xBD\xDA)";

} // namespace

const char* outOfMemoryText(std::span<char> out, std::size_t bytesAsked) {
    if (out.empty()) {
        return out.data();
    }
    std::snprintf(out.data(), out.size(), messageFormat,
                  static_cast<unsigned long long>(bytesAsked));
    return out.data();
}

} // namespace zanvik::services
