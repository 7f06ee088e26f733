#pragma once

#include "protocol/streamframes.h"
#include "server/addressshares.h"
#include "server/limits.h"
#include "server/picturecatalog.h"
#include "server/uploadassembler.h"
#include "server/uploadbudget.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanvik::server {

// The protocol state machine of one connection, without the network: it takes the bytes of
// each read and gives the replies to send, each of them one send, in order, and whether to close
// the connection. It never throws on any input and holds at most maxBufferedBytes of input
// it has not consumed, plus the picture being uploaded (at most maxPictureBytes).
//
// Delivery. The client takes every arrival (whatever was readable at once) as one whole
// message, so each reply must reach it alone and unsplit, on any path:
// - a reply never holds more than one TCP segment of the connection (`Delivery::segmentBytes`,
//   its current send MSS): the network cannot split a segment, so a download part or a title
//   list arrives whole;
// - the download runs in lock step, one part per "[nextimgdata]", and a "[nextimgdata]" is
//   answered only when everything sent before it has been acknowledged and it is the first
//   request of its read. A request sent after the client read the whole of the last reply
//   carries that acknowledgement, so it is always answered; one that comes while a reply is
//   still in flight can only come from a reply that a path split below its MSS, and is dropped
//   (answering it would put a second reply behind the first, and the end tag behind picture
//   bytes). A "[nextimgdata]" with no download under way is not answered either;
// - a title list asked for during a download is answered after that download's end tag, and
//   a reply that must not join one still in flight (a list, a new download's first part) is
//   marked `afterQuiet`: the connection sends it once all earlier bytes are acknowledged and
//   the client has had a moment to read them.
//
// Streamed mode. A client of ours opens the connection with protocol::streamAnnouncement; the
// session then answers protocol::streamAcceptance and from there on answers in frames
// (protocol/streamframes.h), which say where they end: a download is one frame of the whole
// picture, a title list holds every title, upload chunks are acknowledged with the count
// received, and an upload ends with the store's word (stored under which title, or refused and
// why, without closing the connection). Tagged messages that the client sent before it read
// the acceptance are answered in frames too; its first frame ends them for the connection. The
// mode is a field of the session: every other client gets the tagged protocol above, unchanged.
class Session {
public:
    // One reply, written with one write: `text`, then `body`, which points into a stored picture
    // or title list that `owner` keeps alive, so that no download copies its picture.
    struct Reply {
        std::string text;
        std::shared_ptr<const void> owner;
        std::span<const std::uint8_t> body;
        bool afterQuiet = false; // send only once everything sent before it was read

        static Reply message(std::string_view text, bool afterQuiet = false) {
            return {std::string(text), nullptr, {}, afterQuiet};
        }
        static Reply part(const PictureBytes& picture, std::size_t offset, std::size_t length,
                          bool afterQuiet = false) {
            return {{}, picture, std::span(*picture).subspan(offset, length), afterQuiet};
        }
        std::size_t size() const { return text.size() + body.size(); }
        // Every byte of the reply (tests, logs).
        std::string wire() const { return text + std::string(body.begin(), body.end()); }
    };
    struct Output {
        std::vector<Reply> replies;
        std::vector<std::string> events;    // one log line each: downloads, uploads, refusals
        std::optional<std::string> refusal; // set: close the connection, for this reason
        // Set: a message's title has not arrived yet; call titleWaitOver() when no more bytes
        // came within this time.
        std::optional<std::chrono::milliseconds> waitForTitle;
        // Set: an upload is complete and its content must be checked (jpegFault, which may take
        // a second for a large picture: run it away from the event loop), then handed back with
        // checkFinished(). No input is taken meanwhile.
        PictureBytes pictureToCheck;
    };
    // What the connection knows of its socket when it hands over a read.
    struct Delivery {
        std::size_t segmentBytes = 65483; // the most one reply may hold (loopback's MSS)
        bool allSentAcknowledged = true;  // the client's kernel has every byte sent so far
    };

    // `budget`, when given, is shared by every session of the server and bounds what all their
    // uploads hold together. `share`, when given, is the connection's part of what every
    // connection shares (uploads, downloads, rates), counted per client address.
    Session(PictureCatalog& catalog, const Limits& limits, UploadBudget* budget = nullptr,
            ClientShare* share = nullptr)
        : catalog_(catalog), limits_(limits), budget_(budget), share_(share) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Output consume(std::span<const std::uint8_t> bytes, const Delivery& delivery);
    // The wait for a title ran out: what has arrived is the whole message.
    Output titleWaitOver(const Delivery& delivery);
    // The same over loopback with nothing in flight (tests, fuzzing).
    Output consume(std::span<const std::uint8_t> bytes) { return consume(bytes, Delivery()); }
    Output titleWaitOver() { return titleWaitOver(Delivery()); }
    // The result of the check asked for by Output::pictureToCheck: nothing, or why the picture
    // is refused. Stores the picture when it passed, then goes on with what arrived after it.
    Output checkFinished(const std::optional<std::string>& fault, const Delivery& delivery);
    Output checkFinished(const std::optional<std::string>& fault) {
        return checkFinished(fault, Delivery());
    }
    // True in the middle of an exchange: a message cut short, an upload between its title and
    // its end, or a download before its end tag. Such a connection may not stall for long.
    bool midExchange() const;

    bool streamed() const { return mode_ == Mode::streamed; }

private:
    enum class Mode { tagged, streamed };
    // titleAccepted also waits for a streamed upload's first chunk; receiving is a streamed
    // upload's chunks, discarding the rest of one that was refused while it was sent.
    enum class Phase { idle, titleAccepted, uploading, receiving, discarding, checking };
    // Where a message with a title ends in pending_, from `from` (just after its tag): at the
    // next client tag or at the end of what has arrived. Empty when the title may still be on
    // its way and the session should wait for it (see titleWait): for an upload title that
    // ends what has arrived, always once; for a picture request, when nothing of the title came
    // yet, when it ends inside a character or in the start of a tag, or when no picture is
    // stored under what came.
    std::optional<std::size_t> titleEnd(std::size_t from, bool pictureRequest);

    Output consumeWith(std::span<const std::uint8_t> bytes, const Delivery& delivery);
    void consumeMessages(Output& out);
    void consumeUpload(std::span<const std::uint8_t> bytes, Output& out);
    void requestPicture(std::string title, std::optional<PictureCatalog::Lookup> known,
                        Output& out);
    void answerNextPart(Output& out);
    void sendTitleList(Output& out, bool afterQuiet);
    void acceptTitle(std::string title, Output& out);
    void finishUpload(Output& out);
    void storePicture(Output& out);
    void endUpload();
    // Takes from the budget what the upload holds now; false when the budget is spent.
    bool holdUploadBytes(std::size_t bytes);
    // Why a checked picture of this size may not be stored: its address's hourly rate, or a
    // full store. Nothing when it may.
    std::optional<std::string> storeRefusal(std::size_t bytes);
    // True while nothing sent is in flight: a reply may go out at once.
    bool mayAnswerNow(const Output& out) const;
    // Retires the unknown titles asked for in this read, in one commit.
    void retireTogether();
    // The connection's first bytes: the announcement switches to the streamed mode. False while
    // they may still grow into it.
    bool readAnnouncement(Output& out);

    // Streamed mode (streamedsession.cpp).
    void consumeFrames(std::span<const std::uint8_t> bytes, Output& out);
    void handleFrame(protocol::FrameKind kind, Output& out);
    void receiveChunk(std::span<const std::uint8_t> chunk, Output& out);
    void endStreamedUpload(Output& out);
    // Refuses the streamed upload under way with the reason; its remaining chunks are dropped.
    void refuseStreamedUpload(protocol::UploadRefusal reason, const std::string& detail,
                              Output& out);
    void sendStreamedPicture(const PictureBytes& picture, Output& out);

    PictureCatalog& catalog_;
    const Limits& limits_;
    UploadBudget* budget_;
    std::size_t budgetHeld_ = 0;  // taken from budget_ by the upload under way
    PictureBytes checkedPicture_; // the upload being checked
    Phase phase_ = Phase::idle;
    Delivery delivery_;
    bool titleWaitDone_ = false;        // the wait for the title at the end of pending_ has run out
    std::vector<std::uint8_t> pending_; // input of the idle phases not yet consumed
    std::string title_;                 // of the upload under way
    std::optional<UploadAssembler> upload_;
    std::optional<PictureCatalog::Lookup> lookedUp_; // what titleEnd() found for its title
    PictureBytes download_; // of the download under way (until its end tag), or null
    std::string downloadTitle_;
    std::size_t downloadOffset_ = 0;
    bool titleListOwed_ = false; // asked for during the download under way

    ClientShare* share_ = nullptr;
    // Why holdUploadBytes() last said no.
    std::string shareRefusal_;
    // Unknown titles asked for in this read, retired together at its end.
    std::vector<std::string> toRetire_;

    Mode mode_ = Mode::tagged;
    bool anyMessage_ = false;  // a message was consumed: the announcement can no longer come
    bool framesBegun_ = false; // streamed: the client sends only frames from now on
    protocol::FrameReader frames_{protocol::clientFrameRules};
    std::string framePayload_;                 // of the frame being read (all kinds but chunks)
    std::vector<std::uint8_t> streamedUpload_; // the picture of a streamed upload so far
    std::size_t acknowledged_ = 0;             // of it, reported to the client
};

} // namespace zanvik::server
