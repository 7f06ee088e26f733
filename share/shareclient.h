#pragma once

#include "foundation/windows/answertimer.h"
#include "link/serverclient.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace zanvik {

class Window;

namespace share {

class ShareClient;

// What a worker thread started by the window may reach of it, safely after the window is gone:
// both pointers are read and cleared on the UI thread only (the client's destructor clears
// them), so a worker hands its work to the UI thread and finds them null once the window closed.
struct WindowAnchor {
    Window* window = nullptr;
    ShareClient* client = nullptr;
};

// What a worker thread streams of an upload on a streamed connection: the picture's chunks as
// frames, on the connection it was started on, until the upload is cancelled.
struct ChunkStream {
    std::uint64_t uploadNumber = 0;
    std::uint64_t connection = 0; // ImageServerLink::connectionGeneration()
    ByteBuffer picture;
    std::shared_ptr<const std::atomic<bool>> cancelled;
};

// What the worker thread of a press of the send button sends: the title in the connection's
// mode, and on a streamed connection the chunks right after it.
struct UploadStart {
    ByteBuffer titleBytes;
    std::optional<ChunkStream> chunks;
};

// The object of ShareWindow's control "客户1": the window's connection and whether an upload is
// under way on it. Made while the window is built, destroyed with it. UI thread only.
//
// An upload is under way from the press of the send button that starts it (or a title accepted
// by the server) until its end-of-upload message goes out, the connection is lost or replaced,
// the title could not be sent, or the server said nothing for the answer time-out. While it
// is, the send button starts no second upload: two titles and their chunks on one connection
// would corrupt both pictures.
class ShareClient final {
public:
    ShareClient(Window& window, link::ConnectRoutine connect);
    // Also ends the upload under way: a worker still streaming stops.
    ~ShareClient();
    ShareClient(const ShareClient&) = delete;
    ShareClient& operator=(const ShareClient&) = delete;

    link::ServerClient& server() { return server_; }
    ImageServerLink& link() { return server_.link(); }

    // Connects (replacing any connection; an upload under way on the old one ends) and writes
    // the outcome into the window's caption. True when connected.
    bool connect();

    bool uploadUnderWay() const { return underWay_; }
    // Starts an upload; gives its number, which endUpload(number) needs. The answer time-out
    // starts.
    std::uint64_t beginUpload();
    // The server sent something during the upload: the answer time-out starts again.
    void serverAnswered();
    // Ends the upload of that number; nothing when another one has begun since.
    void endUpload(std::uint64_t number);
    // Ends whatever upload is under way.
    void endUpload();

    // How long an upload waits for the server's next message (uploadAnswerTimeout unless set):
    // then it ends, with the caption "图片服务器没有应答，上传已停止".
    void setAnswerTimeout(std::chrono::milliseconds timeout);

    // The title's bytes for the worker of the upload under way, and on a streamed connection
    // the chunks to stream after it: a copy of uploadBuffer, whose length becomes uploadTotal
    // now (the streamed server takes the title without a round trip).
    UploadStart prepareUpload(const Text& title);
    // The chunks of the upload under way, once a title sent before the connection turned
    // streamed was accepted. Nothing when they were streamed already or no upload is under way.
    std::optional<ChunkStream> chunksAfterAcceptance();
    // Every chunk of the upload of that number went out: the end of the upload follows them.
    void chunksSent(std::uint64_t number);
    // The server has received this many bytes of the streamed picture: what is left of
    // uploadBuffer is cut to what it has not, and the caption shows the progress.
    void received(std::uint64_t bytes);
    // The browse button read the chosen file into uploadBuffer: it holds the whole picture (and
    // no longer the one being streamed, if any).
    void pictureChosen() {
        bufferIsStreamed_ = false;
        pictureWhole_ = true;
    }
    // An upload has cut chunks off the front of uploadBuffer.
    void pictureCut() { pictureWhole_ = false; }
    // uploadBuffer holds the whole chosen file, as the browse button read it.
    bool pictureWhole() const { return pictureWhole_; }

    std::shared_ptr<WindowAnchor> anchor() const { return anchor_; }

private:
    Window& window_;
    link::ServerClient server_;
    std::shared_ptr<WindowAnchor> anchor_;
    AnswerTimer answerTimer_;
    std::uint64_t uploadNumber_ = 0;
    bool underWay_ = false;
    // The upload under way streams its chunks (or has streamed them); cancelling stops the
    // worker between two chunks.
    bool chunksStarted_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::int64_t streamedTotal_ = 0;
    bool bufferIsStreamed_ = false;
    // Nothing has cut uploadBuffer in this window yet: it is what the browse button read here,
    // or what an earlier window left (whose path box is gone, so no upload can start with it).
    bool pictureWhole_ = true;
};

// The ShareClient of an open ShareWindow.
ShareClient& shareClient(const Window& window);

} // namespace share
} // namespace zanvik
