#pragma once

// The gallery window's routines for its list and its caption, shared by its event handlers
// (galleryhandlers.cpp, which also holds the download's road from request to end). All run on
// the UI thread with a gallery window whose control "客户1" holds a GalleryClient.

#include "foundation/values/text.h"
#include "foundation/values/textlist.h"
#include "foundation/windows/window.h"

#include <string_view>

namespace zanvik::gallery {

// Writes a caption given as a UTF-8 literal.
void setCaptionText(Window& window, std::string_view utf8);
// "已将【" + title + "】复制到剪切板" (GBK).
Text copiedCaption(const Text& title);
// The same for a picture copied but not kept in the cache: "，未能存入本地缓存" added.
Text copiedNotKeptCaption(const Text& title);

// The text of the list's selected entry, byte for byte as it was added; the empty Text when
// nothing is selected.
Text selectedTitle(Window& window);

// Caption "正在拉取数据中...." and sends the title-list request (whether connected or not). A send
// that fails on a connection counted open loses the connection, as a disconnection would.
void pullTitleList(Window& window);

// Busy: the list disabled, caption "正在请求图片数据，请勿关闭本窗口！". Idle: the list enabled,
// caption "图片已经下载完毕！". Nothing else is disabled.
void setBusy(Window& window, bool busy);

// Replaces the list's entries with the titles, caption "列表处理完毕！" after each one.
void fillTitleList(Window& window, const TextList& titles);

} // namespace zanvik::gallery
