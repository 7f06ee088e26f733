// The session's streamed mode: frames from a client of ours (protocol/streamframes.h). The
// tagged protocol and the switch to this mode are in session.cpp.
#include "protocol/titlerule.h"
#include "server/downloadparts.h"
#include "server/printabletitle.h"
#include "server/session.h"

#include <utility>

namespace zanvik::server {

using namespace zanvik::protocol;

namespace {

Session::Reply refusalReply(UploadRefusal reason, std::string_view detail) {
    std::string payload(1, static_cast<char>(reason));
    payload += detail.substr(0, 200);
    return Session::Reply::message(frame(FrameKind::uploadRefused, payload));
}

} // namespace

// Frames one at a time, each handled as soon as it has ended; a chunk's bytes go into the
// upload as they come. Once a content check starts, what follows waits in pending_ for it.
void Session::consumeFrames(std::span<const std::uint8_t> bytes, Output& out) {
    std::vector<FramePiece> pieces;
    while (!bytes.empty() && !out.refusal) {
        if (phase_ == Phase::checking) {
            pending_.insert(pending_.end(), bytes.begin(), bytes.end());
            return;
        }
        pieces.clear();
        const std::size_t used = frames_.feed(bytes, pieces);
        bytes = bytes.subspan(used);
        for (const FramePiece& piece : pieces) {
            if (piece.kind == FrameKind::uploadChunk) {
                receiveChunk(piece.bytes, out);
            } else {
                framePayload_.append(reinterpret_cast<const char*>(piece.bytes.data()),
                                     piece.bytes.size());
            }
            if (piece.ends && !out.refusal) {
                handleFrame(piece.kind, out);
                framePayload_.clear();
            }
        }
        if (frames_.status() == FrameReader::Status::bad) {
            out.refusal = frames_.fault();
        }
    }
    retireTogether();
    // One acknowledgement a read, with everything received by then.
    if (!out.refusal && phase_ == Phase::receiving && acknowledged_ < streamedUpload_.size()) {
        acknowledged_ = streamedUpload_.size();
        out.replies.push_back(
            Reply::message(frame(FrameKind::uploadReceived, receivedPayload(acknowledged_))));
    }
}

void Session::handleFrame(FrameKind kind, Output& out) {
    if (out.replies.size() >= limits_.maxRepliesPerRead) {
        out.refusal =
            "more than " + std::to_string(limits_.maxRepliesPerRead) + " requests in one read";
        return;
    }
    switch (kind) {
    case FrameKind::titleListRequest:
        sendTitleList(out, false);
        break;
    case FrameKind::pictureRequest:
        requestPicture(std::exchange(framePayload_, {}), std::nullopt, out);
        break;
    case FrameKind::uploadTitle:
        if (phase_ != Phase::idle) {
            // A new upload before the last one ended: the client gave that one up.
            out.events.push_back("upload \"" + printableTitle(title_) + "\" given up");
            endUpload();
        }
        acceptTitle(std::exchange(framePayload_, {}), out);
        break;
    case FrameKind::uploadChunk:
        break; // its bytes went into the upload as they came
    case FrameKind::uploadEnd:
        if (phase_ == Phase::titleAccepted || phase_ == Phase::receiving) {
            endStreamedUpload(out);
        } else if (phase_ == Phase::discarding) {
            phase_ = Phase::idle; // the end of an upload that was refused while it was sent
        }
        break; // a repeated end: the client expects nothing
    default:
        out.refusal = "a frame the server does not take";
        break;
    }
}

void Session::receiveChunk(std::span<const std::uint8_t> chunk, Output& out) {
    if (phase_ == Phase::discarding) {
        return;
    }
    if (phase_ != Phase::titleAccepted && phase_ != Phase::receiving) {
        out.refusal = "an upload chunk without an upload title";
        return;
    }
    phase_ = Phase::receiving;
    if (streamedUpload_.size() + chunk.size() > limits_.maxPictureBytes) {
        refuseStreamedUpload(UploadRefusal::tooLarge,
                             "more than " + std::to_string(limits_.maxPictureBytes) + " bytes",
                             out);
        return;
    }
    if (!holdUploadBytes(streamedUpload_.size() + chunk.size())) {
        refuseStreamedUpload(UploadRefusal::serverBusy,
                             "more than " + std::to_string(limits_.maxUploadBytesInProgress) +
                                 " bytes in all uploads in progress",
                             out);
        return;
    }
    streamedUpload_.insert(streamedUpload_.end(), chunk.begin(), chunk.end());
}

void Session::refuseStreamedUpload(UploadRefusal reason, const std::string& detail, Output& out) {
    out.events.push_back("upload \"" + printableTitle(title_) + "\" refused: " + detail);
    out.replies.push_back(refusalReply(reason, detail));
    endUpload();
    phase_ = Phase::discarding;
}

// The cheap checks at once; the content check is handed out (Output::pictureToCheck).
void Session::endStreamedUpload(Output& out) {
    if (acknowledged_ < streamedUpload_.size()) {
        acknowledged_ = streamedUpload_.size();
        out.replies.push_back(
            Reply::message(frame(FrameKind::uploadReceived, receivedPayload(acknowledged_))));
    }
    if (holdsGalleryTagText(streamedUpload_)) {
        refuseStreamedUpload(UploadRefusal::notAPicture, "holds the text of a server tag", out);
        phase_ = Phase::idle;
        return;
    }
    checkedPicture_ =
        std::make_shared<const std::vector<std::uint8_t>>(std::exchange(streamedUpload_, {}));
    phase_ = Phase::checking;
    out.pictureToCheck = checkedPicture_;
}

void Session::sendStreamedPicture(const PictureBytes& picture, Output& out) {
    const std::size_t size = picture == nullptr ? 0 : picture->size();
    Reply reply = Reply::message(frameHeader(FrameKind::picture, static_cast<std::uint32_t>(size)));
    if (size > 0) {
        reply.owner = picture;
        reply.body = std::span(*picture);
    }
    out.replies.push_back(std::move(reply));
}

} // namespace zanvik::server
