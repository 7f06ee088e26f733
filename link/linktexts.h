#pragma once

// The captions that both network windows write when they connect (UTF-8 literals of the
// source; windows turn them into GBK where they show them).

#include <string_view>

namespace zanvik::link::caption {

inline constexpr std::string_view connected = "连接图片服务器成功";
inline constexpr std::string_view connectFailed = "连接图片服务器失败";

} // namespace zanvik::link::caption
