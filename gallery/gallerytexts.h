#pragma once

// The gallery window's control names and the captions it writes into its title bar (UTF-8
// literals of the source; they are turned into GBK where the window shows them). The captions
// of connecting, which the share window writes too, are in link/linktexts.h.

#include <string_view>

namespace zanvik::gallery {

inline constexpr std::string_view listBoxName = "列表框1";
inline constexpr std::string_view pictureBoxName = "图片框1";
inline constexpr std::string_view reconnectButtonName = "按钮1";
inline constexpr std::string_view pullListButtonName = "按钮2";
inline constexpr std::string_view noteLabelName = "透明标签1";
inline constexpr std::string_view clientName = "客户1";

namespace caption {
inline constexpr std::string_view initial = "自动复制选定图片粘贴即可发送";
inline constexpr std::string_view pullingList = "正在拉取数据中....";
inline constexpr std::string_view arrivalLength = "加载图片碎片长度：";
inline constexpr std::string_view arrivalLoaded = "，已加载：";
inline constexpr std::string_view listEntryAdded = "列表处理完毕！";
inline constexpr std::string_view requesting = "正在请求图片数据，请勿关闭本窗口！";
inline constexpr std::string_view copiedBefore = "已将【";
inline constexpr std::string_view copiedAfter = "】复制到剪切板";
inline constexpr std::string_view downloadDone = "图片已经下载完毕！";
// Added to the copied caption when the picture could not be written to the cache (no folder
// "images", a full disk): it was copied all the same, and the next selection downloads it again.
inline constexpr std::string_view notKept = "，未能存入本地缓存";
inline constexpr std::string_view disconnected = "服务器连接已断开。";
// A download that gave no picture: empty (the server's answer for a title it does not hold) or
// bytes that do not decode. Nothing is cached or copied.
inline constexpr std::string_view pictureBroken = "图片不存在或已损坏";
// A download that passed maxDownloadBytes: dropped.
inline constexpr std::string_view pictureTooLarge = "图片数据过大，已停止下载";
// A picture request that could not be sent: no connection.
inline constexpr std::string_view notConnected = "未连接图片服务器，请手动重连";
// The connection was given up: the server sent what no reply may hold, or left a request
// unanswered too long (streamed connections only).
inline constexpr std::string_view replyUnreadable = "图片服务器的回答无法识别，连接已断开";
inline constexpr std::string_view noAnswer = "图片服务器没有应答，连接已断开";
} // namespace caption

} // namespace zanvik::gallery
