#pragma once

// The share window's routines for the upload, shared by its event handlers
// (sharehandlers.cpp). The server's messages drive every step: "[title]" goes out from a worker
// thread, then each answer of the server is handled on the UI thread, which cuts the next chunk
// of at most CHUNK_SIZE bytes off the front of processState().uploadBuffer.

#include "link/linksender.h"
#include "share/shareclient.h"

#include <cstdint>
#include <memory>

namespace zanvik {

class Window;

namespace share {

// Reads the file that the path box names into processState().uploadBuffer (empty when it
// cannot be read) and previews it, stretched, with its size ("N kb") and its resolution
// ("W x H", 0 x 0 when the file is no picture, measured from the file).
void loadChosenPicture(Window& window);
// Before an upload takes uploadBuffer: when an earlier upload has cut it (empty, or only the
// tail of the picture is left), the whole chosen file is read again from the path box, so that
// no upload sends an empty or cut-off picture.
void ensureWholePicture(Window& window);

// True when the title box is not empty and something exists at the path in the path box. Both
// tests are always made; a title of spaces passes.
bool validateShare(const Window& window);

// The worker thread's body: reads the title box (on the UI thread, while the window exists)
// and sends the upload title through the sender ("[title]" and the title, or on a streamed
// connection its frame, followed there by every chunk: streamChunks). Sends nothing once the
// window is gone; a title that could not be sent ends the upload of that number.
void sendTitleWorker(const std::shared_ptr<WindowAnchor>& anchor, const link::LinkSender& sender,
                     std::uint64_t uploadNumber);

// A worker's body on a streamed connection: sends the picture as chunk frames of at most
// CHUNK_SIZE bytes, as fast as the connection takes them, only on the connection it began on,
// and stops between two chunks once the upload is cancelled. When every chunk went out, the UI
// thread sends the end of the upload; when a send failed, the upload ends.
void streamChunks(const std::shared_ptr<WindowAnchor>& anchor, const link::LinkSender& sender,
                  const ChunkStream& stream);

// Answers one "[nextimg]": the next chunk and the progress caption, or "[/img]" when the
// buffer is empty (the caption then stays).
void sendNextChunk(Window& window);

} // namespace share
} // namespace zanvik
