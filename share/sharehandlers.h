#pragma once

// The share window's event handlers. They run on the UI thread, one at a time.

#include "link/serverclient.h"

namespace zanvik {

class Window;

namespace share {

// created of the window: connects; the caption says how it went.
void windowCreated(Window& window);
// clicked of "按钮3": connects again (replacing any connection), exactly as on creation.
void reconnectClicked(Window& window);
// clicked of "按钮1": shows the open-file dialog for JPEG files. A confirmed file's full path goes
// into the path box; whether or not the user confirmed, the file that the path box names is
// read whole into processState().uploadBuffer (empty when it cannot be read) and previewed,
// stretched, with its size ("N kb") and its resolution ("W x H", 0 x 0 when the file is no
// picture). A confirmed file whose name GBK cannot spell is a file that cannot be read: the
// path box is emptied, so that the previous file is neither read again nor sent.
void browseClicked(Window& window);
// clicked of "按钮2": incomplete input shows the message box "图片不存在或者标题不完整！"; an
// upload still under way is not joined by a second one (the caption says so); otherwise a
// worker thread sends the title and the handler returns at once.
void sendClicked(Window& window);
// dataArrival of "客户1". Tagged: "[nexttitle]" sends "[img]" and records uploadTotal; then, on
// its own, "[nextimg]" runs sendNextChunk; arrivals with neither tag are ignored. Streamed: the
// acceptance of a title sent tagged starts the chunks, each acknowledgement shows the progress
// ("已发送：" a "/" b "/" p "%", b what the server has not received yet), and the server's word
// ends the upload: "分享成功：【title】" under the title it was stored as, or why it was refused.
void dataArrived(Window& window);
// The connection was lost: caption "与图片服务器连接断开" (or why the client gave it up); the
// upload under way ends, what is left of uploadBuffer stays.
void serverLost(Window& window, link::ServerClient::Loss loss);

} // namespace share
} // namespace zanvik
