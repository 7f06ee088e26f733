#pragma once

// The share window's control names and the texts its handlers show (UTF-8 literals of the
// source; they are turned into GBK where the window shows them). The captions of connecting,
// which the gallery window writes too, are in link/linktexts.h.

#include <string_view>

namespace zanvik::share {

inline constexpr std::string_view titleBoxName = "编辑框_标题";
inline constexpr std::string_view pathBoxName = "编辑框_图片路径";
inline constexpr std::string_view browseButtonName = "按钮1";
inline constexpr std::string_view fileDialogName = "通用对话框1";
inline constexpr std::string_view sizeLabelName = "标签_大小";
inline constexpr std::string_view pictureBoxName = "图片框1";
inline constexpr std::string_view resolutionLabelName = "标签_分辨率";
inline constexpr std::string_view sendButtonName = "按钮2";
inline constexpr std::string_view reconnectButtonName = "按钮3";
inline constexpr std::string_view clientName = "客户1";

namespace caption {
inline constexpr std::string_view disconnected = "与图片服务器连接断开";
// Shown when the send button is pressed while an upload is still under way (see ShareClient).
inline constexpr std::string_view uploadBusy = "正在上传，请稍候";
// Shown when the server said nothing for uploadAnswerTimeout during an upload: it has ended.
inline constexpr std::string_view uploadUnanswered = "图片服务器没有应答，上传已停止";
inline constexpr std::string_view progressPrefix = "已发送：";
// Streamed connections only: the server's word on an upload.
inline constexpr std::string_view storedBefore = "分享成功：【";
inline constexpr std::string_view storedAfter = "】";
inline constexpr std::string_view refusedPrefix = "图片服务器拒绝了这张图片：";
inline constexpr std::string_view refusedNotAPicture = "不是有效的JPEG图片";
inline constexpr std::string_view refusedTooLarge = "图片太大";
inline constexpr std::string_view refusedStoreFailed = "服务器暂时无法保存，请稍后再试";
inline constexpr std::string_view refusedBusy = "服务器忙，请稍后再试";
inline constexpr std::string_view refusedOther = "上传有误";
// Streamed connections only: the client gave the connection up.
inline constexpr std::string_view replyUnreadable = "图片服务器的回答无法识别，连接已断开";
inline constexpr std::string_view noAnswer = "图片服务器没有应答，连接已断开";
} // namespace caption

inline constexpr std::string_view dialogTitle = "选择图片(仅支持jpg格式)";
inline constexpr std::string_view dialogFilter = "jpg图像文件(*.jpg)|*.jpg";

inline constexpr std::string_view incompleteInputText = "图片不存在或者标题不完整！";
inline constexpr std::string_view incompleteInputCaption = "温馨提示";

} // namespace zanvik::share
