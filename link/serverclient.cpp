/*
 * Wraps an ImageServerLink for a window and decides, per connection, between the tagged protocol
 * and the streamed mode. After connecting it sends the stream announcement unless the peer refused
 * it before. StreamOpening then reads the server's first bytes until they decide the mode.
 * Requests sent meanwhile are kept, to be counted as owed answers or resent on a tagged reconnect.
 * In the streamed mode it counts owed answers, runs a timer while any answer or a frame's rest is
 * owed, and holds new frames until the earlier tagged requests are answered.
 */
#include "link/serverclient.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/window.h"
#include "link/linklimits.h"
#include "link/linktexts.h"
#include "protocol/streamframes.h"

#include <utility>

namespace zanvik::link {

namespace {

using protocol::FrameKind;

// Requests that the streamed server answers with exactly one frame.
bool isAnswered(Request request) {
    return request == Request::titleList || request == Request::picture ||
           request == Request::uploadTitle || request == Request::uploadEnd;
}

bool isAnswer(const StreamItem& item) {
    switch (item.kind) {
    case FrameKind::titleList:
    case FrameKind::uploadAccepted:
    case FrameKind::uploadStored:
    case FrameKind::uploadRefused:
        return true;
    case FrameKind::picture:
        // A picture comes in several frames; only the last one answers the request, so a partial
        // picture keeps the answer owed.
        return item.ends;
    default:
        return false;
    }
}

} // namespace

ServerClient::ServerClient(Window& window, ConnectRoutine connect, StreamRefusals* refusals)
    : window_(window), connect_(std::move(connect)), refusals_(refusals),
      answerTimer_(streamAnswerTimeout, [this] { lose(Loss::noAnswer); }) {
    link_.setDisconnectedHandler([this] { linkClosed(); });
    // The inner check lets setHandlers supply or replace the handler after the link already holds
    // this lambda.
    link_.setDataArrivalHandler([this] {
        if (arrival_) {
            arrival_();
        }
    });
}

void ServerClient::setHandlers(std::function<void()> arrival, std::function<void(Loss)> lost) {
    arrival_ = std::move(arrival);
    lost_ = std::move(lost);
}

void ServerClient::setAnswerTimeout(std::chrono::milliseconds timeout) {
    answerTimer_.setInterval(timeout);
}

bool ServerClient::connect() {
    // All per-connection state is reset first, so no mode, count or held frame carries over from a
    // previous connection.
    mode_ = Mode::tagged;
    heardFromServer_ = false;
    opening_ = StreamOpening();
    reader_ = StreamReader();
    sentWhileAnnounced_.clear();
    taggedAwaiting_ = 0;
    heldFrames_.clear();
    answersOwed_ = 0;
    answerTimer_.stop();
    open_ = connect_ && connect_(link_);
    if (open_) {
        announce();
    }
    window_.setCaption(gbkFromUtf8(open_ ? caption::connected : caption::connectFailed));
    return open_;
}

void ServerClient::announce() {
    // If the announcement cannot be sent, the mode stays tagged.
    if (refusals_ == nullptr || refusals_->refused(link_.peer())) {
        return;
    }
    if (link_.sendBytes(ByteBuffer::fromString(protocol::streamAnnouncement))) {
        mode_ = Mode::announced;
    }
}

bool ServerClient::sendNow(const ByteBuffer& bytes) {
    return link_.sendBytes(bytes);
}

bool ServerClient::send(Request request, const Text& payload) {
    const ByteBuffer bytes = requestBytes(request, payload, streamed());
    // nextPart and uploadStart give no bytes in the streamed mode and count as sent.
    if (bytes.empty()) {
        return true;
    }
    if (streamed()) {
        if (isAnswered(request)) {
            expectAnswer();
        }
        // The frame is already counted as owed; answered() sends it once the last tagged request
        // from before the switch is answered.
        if (taggedAwaiting_ > 0) {
            heldFrames_.push_back(bytes); // goes once the tagged requests are answered
            return true;
        }
    } else if (mode_ == Mode::announced) {
        // While the mode is undecided, requests go as tagged messages and are kept, both to count
        // them once the stream is chosen and to resend them on a tagged reconnect.
        sentWhileAnnounced_.push_back(bytes);
    }
    return sendNow(bytes);
}

bool ServerClient::sendOrLose(Request request, const Text& payload) {
    if (send(request, payload)) {
        return true;
    }
    // A send that fails after the client has closed reports no second loss.
    if (open_) {
        lose(Loss::closedByServer);
    }
    return false;
}

// Does send's bookkeeping but returns the bytes unsent, for the caller to send itself.
ByteBuffer ServerClient::uploadTitleBytes(const Text& title) {
    ByteBuffer bytes = requestBytes(Request::uploadTitle, title, streamed());
    if (streamed()) {
        expectAnswer();
    } else if (mode_ == Mode::announced) {
        sentWhileAnnounced_.push_back(bytes);
    }
    return bytes;
}

void ServerClient::expectAnswer() {
    ++answersOwed_;
    keepAnswerTimer();
}

void ServerClient::keepAnswerTimer() {
    if (streamed() && (answersOwed_ > 0 || reader_.midFrame())) {
        answerTimer_.start();
    } else {
        answerTimer_.stop();
    }
}

void ServerClient::answered(const std::vector<StreamItem>& items) {
    for (const StreamItem& item : items) {
        if (!isAnswer(item)) {
            continue;
        }
        // std::max keeps the count at zero when an uncounted answer arrives.
        answersOwed_ = std::max(0, answersOwed_ - 1);
        // With two tagged requests sent before the switch, the second answer brings
        // taggedAwaiting_ to 0 and releases the held frames in order.
        if (taggedAwaiting_ > 0 && --taggedAwaiting_ == 0) {
            for (const ByteBuffer& held : std::exchange(heldFrames_, {})) {
                sendNow(held);
            }
        }
    }
}

ServerClient::Reading ServerClient::read(const ByteBuffer& arrival) {
    Reading reading;
    if (!arrival.empty()) {
        heardFromServer_ = true;
    }
    ByteBuffer frames;
    if (mode_ == Mode::tagged) {
        reading.taggedBytes = arrival;
        return reading;
    }
    if (mode_ == Mode::announced) {
        StreamOpening::Read opening = opening_.read(arrival);
        if (opening.verdict == StreamOpening::Verdict::undecided) {
            return reading; // tagged, with nothing to read yet
        }
        const auto taggedRequests = static_cast<int>(sentWhileAnnounced_.size());
        sentWhileAnnounced_.clear();
        if (opening.verdict == StreamOpening::Verdict::tagged) {
            mode_ = Mode::tagged;
            reading.taggedBytes = std::move(opening.rest);
            return reading;
        }
        mode_ = Mode::streamed;
        // Each request kept while announced is now owed an answer; one kept picture request gives
        // 1 and 1.
        taggedAwaiting_ = taggedRequests;
        answersOwed_ = taggedRequests;
        frames = std::move(opening.rest);
    } else {
        frames = arrival;
    }
    reading.mode = Mode::streamed;
    // An unreadable frame closes the link silently and calls no lost_ handler; the caller learns
    // of it through reading.unreadable. Items read before it still count as answers.
    if (!reader_.read(frames, reading.items)) {
        reading.unreadable = true;
        open_ = false;
        answerTimer_.stop();
        link_.disconnect();
    }
    answered(reading.items);
    if (!reading.unreadable) {
        keepAnswerTimer();
    }
    return reading;
}

bool ServerClient::fallBackToTagged() {
    // Only a close that comes after the announcement, before any byte arrives, is taken as a
    // refusal of the stream.
    if (refusals_ == nullptr || mode_ != Mode::announced || heardFromServer_) {
        return false;
    }
    // Later connect calls skip the announcement for this peer.
    refusals_->remember(link_.peer());
    std::vector<ByteBuffer> resend = std::exchange(sentWhileAnnounced_, {});
    mode_ = Mode::tagged;
    if (!connect_ || !connect_(link_)) {
        open_ = false;
        return false;
    }
    for (const ByteBuffer& bytes : resend) {
        sendNow(bytes);
    }
    return true;
}

void ServerClient::linkClosed() {
    if (fallBackToTagged()) {
        return; // the window goes on, on the new connection
    }
    open_ = false;
    answerTimer_.stop();
    if (lost_) {
        lost_(Loss::closedByServer);
    }
}

// The link is closed silently, so linkClosed does not also run and the loss is reported once.
void ServerClient::lose(Loss loss) {
    open_ = false;
    answerTimer_.stop();
    link_.disconnect();
    if (lost_) {
        lost_(loss);
    }
}

} // namespace zanvik::link
