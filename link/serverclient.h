#pragma once

#include "foundation/windows/answertimer.h"
#include "link/imageserverlink.h"
#include "link/requests.h"
#include "link/streamopening.h"
#include "link/streamreader.h"
#include "link/streamrefusals.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zanvik {

class Window;

namespace link {

// How a network window connects its link: connectToServer for the program's image server;
// tests and tools name another server.
using ConnectRoutine = std::function<bool(ImageServerLink&)>;

// What both network windows' control "客户1" is made of: the window's ImageServerLink, the
// routine that connects it, the caption that tells the user how connecting went, and the
// conversation's mode. Made with its window, destroyed with it; UI thread only (the link's
// sender() is for other threads).
//
// Modes. Every connection starts in the tagged protocol and announces the streamed mode as its
// first message (protocol/streamframes.h), unless this server closed the connection on the
// announcement before (`refusals`). Nothing waits for an answer: requests go out tagged at once,
// and the first bytes from the server decide. The acceptance makes the connection streamed:
// from then on requests go out as frames, and arrivals are read as frames. Anything else leaves
// it tagged for good, exactly as the tagged protocol describes. A server that closes the
// connection before it sends anything is taken to refuse the announcement: the client connects
// once more without it, sends again what it had sent, remembers the server, and the window
// learns nothing of it.
class ServerClient final {
public:
    enum class Mode { tagged, announced, streamed };
    // Why the connection was lost, for the window's caption.
    enum class Loss { closedByServer, unreadableReply, noAnswer };

    // What one arrival holds, read in the connection's mode.
    struct Reading {
        Mode mode = Mode::tagged;
        // tagged: the bytes to read as one tagged arrival; may be empty while the first bytes
        // of an announced connection do not tell yet.
        ByteBuffer taggedBytes;
        // streamed: the messages the arrival completed, in order.
        std::vector<StreamItem> items;
        // streamed: a frame broke the rules. The connection has been closed (silently); the
        // window handles the items before the fault, then the loss (Loss::unreadableReply).
        bool unreadable = false;
    };

    // An empty routine connects to nothing: every connect fails. Without refusals every
    // connection is tagged only.
    ServerClient(Window& window, ConnectRoutine connect, StreamRefusals* refusals = nullptr);
    ServerClient(const ServerClient&) = delete;
    ServerClient& operator=(const ServerClient&) = delete;

    ImageServerLink& link() { return link_; }

    // The window's handlers for the link's arrivals, and for a lost connection (the server
    // closed it, or the client gave it up: an unreadable reply, or a streamed request left
    // unanswered for streamAnswerTimeout).
    void setHandlers(std::function<void()> arrival, std::function<void(Loss)> lost);

    // Connects (replacing any connection), announces the streamed mode, and writes
    // "连接图片服务器成功" or "连接图片服务器失败" into the window's caption. True when connected.
    bool connect();

    // The last connect succeeded and the connection has not been lost since.
    bool open() const { return open_; }
    Mode mode() const { return mode_; }
    bool streamed() const { return mode_ == Mode::streamed; }

    // Sends a request in the connection's mode. A request that the mode does not have sends
    // nothing and gives true. False when it could not be handed to the connection.
    bool send(Request request, const Text& payload = Text());
    // Sends like send(); a send that fails while the connection is counted open (a send error,
    // or no room for the send time-out) loses the connection: it is closed and the window's
    // lost handler runs, as after a disconnection. False when the request did not go out.
    bool sendOrLose(Request request, const Text& payload = Text());
    // The bytes of an upload title for a worker thread to send, in the connection's mode; noted
    // as a request awaiting its answer (the worker must send it).
    ByteBuffer uploadTitleBytes(const Text& title);

    // Reads one arrival in the connection's mode (see Reading).
    Reading read(const ByteBuffer& arrival);

    // How long a streamed request may wait for its answer, or a frame for its rest (tests).
    void setAnswerTimeout(std::chrono::milliseconds timeout);

private:
    void announce();
    void linkClosed();
    // The server closed the connection before saying anything on an announced connection.
    bool fallBackToTagged();
    void lose(Loss loss);
    // Counts a request that the server answers with one frame, and keeps the answer timer.
    void expectAnswer();
    void answered(const std::vector<StreamItem>& items);
    void keepAnswerTimer();
    bool sendNow(const ByteBuffer& bytes);

    Window& window_;
    ConnectRoutine connect_;
    StreamRefusals* refusals_;
    ImageServerLink link_;
    std::function<void()> arrival_;
    std::function<void(Loss)> lost_;
    bool open_ = false;
    Mode mode_ = Mode::tagged;
    bool heardFromServer_ = false;
    StreamOpening opening_;
    StreamReader reader_;
    // Requests sent tagged while the mode was undecided: sent again after a fallback.
    std::vector<ByteBuffer> sentWhileAnnounced_;
    // Tagged requests the streamed server has not answered yet. Frames wait for them, so that no
    // frame is read as the rest of a tagged title.
    int taggedAwaiting_ = 0;
    std::vector<ByteBuffer> heldFrames_;
    int answersOwed_ = 0; // streamed requests not answered yet
    AnswerTimer answerTimer_;
};

} // namespace link
} // namespace zanvik
