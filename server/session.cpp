#include "server/session.h"

#include "protocol/protocolconstants.h"
#include "server/downloadparts.h"
#include "server/printabletitle.h"
#include "server/tagscanner.h"
#include "server/titlecheck.h"
#include "server/titlelist.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zanvik::server {
namespace {

using namespace zanvik::protocol;

// The tags a client sends; a title ends where one of them starts.
constexpr std::array clientTags{titleListTag,   pictureRequestTag, nextPartTag,
                                uploadTitleTag, uploadStartTag,    endOfUploadTag};

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view tag) {
    return bytes.size() >= tag.size() &&
           std::equal(tag.begin(), tag.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// True when bytes could still grow into one of the client's tags.
bool isTagPrefix(std::span<const std::uint8_t> bytes) {
    return std::any_of(clientTags.begin(), clientTags.end(), [&](std::string_view tag) {
        return bytes.size() < tag.size() &&
               startsWith(std::span(bytes), tag.substr(0, bytes.size()));
    });
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

Session::~Session() {
    endUpload();
}

Session::Output Session::consume(std::span<const std::uint8_t> bytes, const Delivery& delivery) {
    titleWaitDone_ = false; // more bytes: a title at the end may go on in them
    return consumeWith(bytes, delivery);
}

Session::Output Session::titleWaitOver(const Delivery& delivery) {
    titleWaitDone_ = true;
    return consumeWith({}, delivery);
}

Session::Output Session::consumeWith(std::span<const std::uint8_t> bytes,
                                     const Delivery& delivery) {
    Output out;
    delivery_ = delivery;
    if (streamed() && !framesBegun_ && phase_ != Phase::checking && pending_.empty() &&
        !bytes.empty() && bytes.front() != '[') {
        framesBegun_ = true; // the client's first frame, in a read of its own
    }
    if (framesBegun_ && phase_ != Phase::checking) {
        // Frames say where they end: nothing waits here beyond a frame's header and a title.
        consumeFrames(bytes, out);
        return out;
    }
    const std::size_t held = pending_.size() + (upload_ ? upload_->heldBytes() : 0);
    if (held + bytes.size() > limits_.maxBufferedBytes) {
        out.refusal = "more than " + std::to_string(limits_.maxBufferedBytes) +
                      " bytes buffered without a whole message";
        return out;
    }
    if (phase_ == Phase::uploading) {
        consumeUpload(bytes, out);
        return out;
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (phase_ != Phase::checking) {
        consumeMessages(out);
    }
    return out;
}

bool Session::readAnnouncement(Output& out) {
    const auto text = asText(std::span(pending_));
    if (text.size() < streamAnnouncement.size() && streamAnnouncement.starts_with(text)) {
        return false; // perhaps the front of the announcement
    }
    anyMessage_ = true;
    if (text.starts_with(streamAnnouncement)) {
        mode_ = Mode::streamed;
        pending_.erase(pending_.begin(),
                       pending_.begin() + static_cast<std::ptrdiff_t>(streamAnnouncement.size()));
        out.replies.push_back(Reply::message(streamAcceptance));
        out.events.push_back("streamed mode");
    }
    return true;
}

bool Session::midExchange() const {
    return phase_ != Phase::idle || !pending_.empty() || download_ != nullptr || frames_.midFrame();
}

bool Session::mayAnswerNow(const Output& out) const {
    return delivery_.allSentAcknowledged && out.replies.empty();
}

std::optional<std::size_t> Session::titleEnd(std::size_t from, bool pictureRequest) {
    const auto text = asText(std::span(pending_));
    const std::size_t end = nextClientTag(text, from);
    lookedUp_.reset();
    if (end < text.size() || titleWaitDone_) {
        return end;
    }
    if (!pictureRequest) {
        return std::nullopt; // nothing follows an upload title until it is answered
    }
    const auto title = text.substr(from);
    const bool cutInCharacter = characterPrefixLength(title, title.size()) < title.size();
    bool endsInTag = false;
    for (std::size_t start = title.rfind('['); start != std::string_view::npos && !endsInTag;
         start = start == 0 ? std::string_view::npos : title.rfind('[', start - 1)) {
        endsInTag = isTagPrefix(std::span(pending_).subspan(from + start));
    }
    if (title.empty() || cutInCharacter || endsInTag) {
        return std::nullopt;
    }
    if (!titleFault(title, limits_.maxTitleBytes)) {
        lookedUp_ = catalog_.picture(title);
    }
    if (!lookedUp_ ||
        (!lookedUp_->failed && (lookedUp_->bytes == nullptr || lookedUp_->bytes->empty()))) {
        return std::nullopt; // perhaps only the front of a stored title came
    }
    return end;
}

// Messages of the idle phases. A message with a title takes what follows its tag up to the
// next client tag or the end of what has arrived.
void Session::consumeMessages(Output& out) {
    if (!anyMessage_ && !readAnnouncement(out)) {
        return;
    }
    std::size_t used = 0;
    while (used < pending_.size() && !out.refusal && phase_ != Phase::uploading) {
        const auto rest = std::span(pending_).subspan(used);
        if (out.replies.size() >= limits_.maxRepliesPerRead) {
            out.refusal =
                "more than " + std::to_string(limits_.maxRepliesPerRead) + " requests in one read";
            break;
        }
        if (streamed() && rest.front() != '[') {
            // The client's first frame: it has read the acceptance, and sends frames only.
            framesBegun_ = true;
            const std::vector<std::uint8_t> frames(rest.begin(), rest.end());
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
            pending_.clear();
            consumeFrames(frames, out);
            retireTogether();
            return;
        }
        if (startsWith(rest, titleListTag)) {
            used += titleListTag.size();
            if (download_ != nullptr) {
                titleListOwed_ = true; // answered after the download's end tag
            } else {
                sendTitleList(out, !mayAnswerNow(out));
            }
        } else if (startsWith(rest, nextPartTag)) {
            used += nextPartTag.size();
            answerNextPart(out);
        } else if (startsWith(rest, pictureRequestTag) || startsWith(rest, uploadTitleTag)) {
            const bool picture = startsWith(rest, pictureRequestTag);
            const std::size_t from =
                used + (picture ? pictureRequestTag.size() : uploadTitleTag.size());
            const auto end = titleEnd(from, picture);
            if (!end) {
                out.waitForTitle = titleWait;
                break;
            }
            std::string title(asText(std::span(pending_).subspan(from, *end - from)));
            used = *end;
            if (picture) {
                requestPicture(std::move(title), std::exchange(lookedUp_, std::nullopt), out);
            } else {
                acceptTitle(std::move(title), out);
            }
        } else if (startsWith(rest, uploadStartTag)) {
            used += uploadStartTag.size();
            if (streamed()) {
                // A streamed upload sends its chunks as frames once its title is accepted; the
                // tagged chunk exchange would answer outside any frame.
                out.refusal = "a tagged upload on a streamed connection";
                break;
            }
            if (phase_ != Phase::titleAccepted) {
                out.refusal = "upload start without an accepted title";
                break;
            }
            phase_ = Phase::uploading;
            upload_.emplace(limits_.maxPictureBytes);
            out.replies.push_back(Reply::message(nextChunkTag));
            const auto after = std::span(pending_).subspan(used);
            const std::vector<std::uint8_t> early(after.begin(), after.end());
            pending_.clear();
            consumeUpload(early, out);
            return;
        } else if (startsWith(rest, endOfUploadTag)) {
            used += endOfUploadTag.size(); // a repeated end of upload: the client expects nothing
        } else if (isTagPrefix(rest)) {
            break; // need more
        } else {
            out.refusal = "unknown message";
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    retireTogether();
}

void Session::retireTogether() {
    if (!toRetire_.empty()) {
        catalog_.retireAll(toRetire_); // one commit for the read
        toRetire_.clear();
    }
}

void Session::sendTitleList(Output& out, bool afterQuiet) {
    const auto message = catalog_.titleListMessage();
    if (message == nullptr) {
        out.refusal = "the store is unavailable";
        return;
    }
    if (streamed()) {
        // Every title, within what a client of ours takes in one frame.
        const auto titles = titleListWithin(*message, titleListTag.size() + maxFramedTitleListBytes)
                                .substr(titleListTag.size());
        Reply reply = Reply::message(
            frameHeader(FrameKind::titleList, static_cast<std::uint32_t>(titles.size())));
        reply.owner = message;
        reply.body = std::span(reinterpret_cast<const std::uint8_t*>(titles.data()), titles.size());
        out.replies.push_back(std::move(reply));
        return;
    }
    // Every list refers to the one message instead of holding a copy.
    const auto list =
        titleListWithin(*message, std::min(maxTitleListBytes, delivery_.segmentBytes));
    Reply reply = Reply::message({}, afterQuiet);
    reply.owner = message;
    reply.body = std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
    out.replies.push_back(std::move(reply));
}

// `known` is what titleEnd() already looked up for this title, if it did.
void Session::requestPicture(std::string title, std::optional<PictureCatalog::Lookup> known,
                             Output& out) {
    const bool afterQuiet = !mayAnswerNow(out);
    const bool possible = !titleFault(title, limits_.maxTitleBytes);
    const auto lookup =
        known ? *known : (possible ? catalog_.picture(title) : PictureCatalog::Lookup{});
    if (lookup.failed) {
        out.refusal = "the store is unavailable";
        return;
    }
    if (streamed()) {
        PictureBytes picture = lookup.bytes;
        if (picture == nullptr || picture->empty()) {
            if (possible && (share_ == nullptr || share_->shares->takeRetire(share_->address))) {
                toRetire_.push_back(title);
            }
            out.events.push_back("download of unknown title \"" + printableTitle(title) + "\"");
            sendStreamedPicture(nullptr, out);
            return;
        }
        if (share_ != nullptr) {
            // Held through the shared table until its frame is written: one copy for every
            // download of the picture, counted against what downloads may hold.
            std::string why;
            picture = share_->shares->holdDownload(share_->address, title, picture, why);
            if (picture == nullptr) {
                out.refusal = "download \"" + printableTitle(title) + "\": " + why;
                return;
            }
        }
        out.events.push_back("download \"" + printableTitle(title) + "\" " +
                             std::to_string(picture->size()) + " bytes");
        sendStreamedPicture(picture, out);
        return;
    }
    download_ = lookup.bytes;
    downloadOffset_ = 0;
    if (download_ == nullptr || download_->empty()) {
        // The end tag alone lets the client leave its busy state; the title is retired so that
        // the empty file the client caches for it never hides a picture stored later. A title
        // that fails the checks can never be stored, so it needs no retiring.
        download_.reset();
        if (possible && (share_ == nullptr || share_->shares->takeRetire(share_->address))) {
            toRetire_.push_back(title);
        }
        out.events.push_back("download of unknown title \"" + printableTitle(title) + "\"");
        out.replies.push_back(Reply::message(endOfPictureTag, afterQuiet));
        if (titleListOwed_) {
            titleListOwed_ = false;
            sendTitleList(out, true);
        }
        return;
    }
    if (share_ != nullptr) {
        // Held through the shared table: one copy for every download of this picture, and
        // counted against what downloads may hold.
        std::string why;
        download_ = share_->shares->holdDownload(share_->address, title, download_, why);
        if (download_ == nullptr) {
            out.refusal = "download \"" + printableTitle(title) + "\": " + why;
            return;
        }
    }
    downloadTitle_ = std::move(title);
    out.events.push_back("download \"" + printableTitle(downloadTitle_) + "\" " +
                         std::to_string(download_->size()) + " bytes");
    const auto rest = std::span(*download_);
    const auto length = nextPartLength(rest, std::min(downloadPartBytes, delivery_.segmentBytes));
    out.replies.push_back(Reply::part(download_, 0, length, afterQuiet));
    downloadOffset_ = length;
}

// Answers a "[nextimgdata]": the next part, or the end tag alone once every part was sent.
void Session::answerNextPart(Output& out) {
    if (download_ == nullptr || !mayAnswerNow(out)) {
        return; // nothing asked for, or a reply is still on its way: see the class comment
    }
    if (downloadOffset_ < download_->size()) {
        const auto rest = std::span(*download_).subspan(downloadOffset_);
        const auto length =
            nextPartLength(rest, std::min(downloadPartBytes, delivery_.segmentBytes));
        out.replies.push_back(Reply::part(download_, downloadOffset_, length));
        downloadOffset_ += length;
        return;
    }
    download_.reset();
    out.replies.push_back(Reply::message(endOfPictureTag));
    if (titleListOwed_) {
        titleListOwed_ = false;
        sendTitleList(out, true);
    }
}

// Every title is accepted: what no file name or title list can hold is replaced, and a title
// that is taken gets a suffix when the picture is stored.
void Session::acceptTitle(std::string title, Output& out) {
    title_ = storableTitle(title, limits_.maxTitleBytes);
    if (title_ != title) {
        out.events.push_back("title \"" + printableTitle(title) + "\" taken as \"" +
                             printableTitle(title_) + "\"");
    }
    phase_ = Phase::titleAccepted;
    out.replies.push_back(Reply::message(streamed() ? frame(FrameKind::uploadAccepted)
                                                    : std::string(titleAcceptedTag)));
}

bool Session::holdUploadBytes(std::size_t bytes) {
    if (share_ != nullptr) {
        if (auto why = share_->shares->growUpload(share_->address, budgetHeld_, bytes)) {
            shareRefusal_ = std::move(*why);
            return false;
        }
        budgetHeld_ = bytes;
        return true;
    }
    if (budget_ == nullptr) {
        return true;
    }
    if (!budget_->grow(budgetHeld_, bytes)) {
        return false;
    }
    budgetHeld_ = bytes;
    return true;
}

void Session::endUpload() {
    if (share_ != nullptr) {
        share_->shares->giveBackUpload(share_->address, budgetHeld_);
    } else if (budget_ != nullptr) {
        budget_->giveBack(budgetHeld_);
    }
    budgetHeld_ = 0;
    upload_.reset();
    checkedPicture_.reset();
    streamedUpload_ = {};
    acknowledged_ = 0;
    title_.clear();
    phase_ = Phase::idle;
}

void Session::consumeUpload(std::span<const std::uint8_t> bytes, Output& out) {
    const auto step = upload_->consume(bytes);
    for (int i = 0; i < step.answers; ++i) {
        out.replies.push_back(Reply::message(nextChunkTag));
    }
    if (step.state == UploadAssembler::State::bad) {
        out.refusal = "upload \"" + printableTitle(title_) + "\": " + step.fault;
    } else if (!holdUploadBytes(upload_->picture().size() + upload_->heldBytes())) {
        out.refusal = "upload \"" + printableTitle(title_) + "\": " +
                      (shareRefusal_.empty()
                           ? "more than " + std::to_string(limits_.maxUploadBytesInProgress) +
                                 " bytes in all uploads in progress"
                           : shareRefusal_);
    } else if (step.state == UploadAssembler::State::complete) {
        pending_ = upload_->takeLeftover();
        finishUpload(out);
    }
}

// The cheap checks at once; the content check is handed out (Output::pictureToCheck).
void Session::finishUpload(Output& out) {
    const auto& picture = upload_->picture();
    if (holdsGalleryTagText(picture)) {
        out.refusal = "upload \"" + printableTitle(title_) + "\" of " +
                      std::to_string(picture.size()) + " bytes holds the text of a server tag";
        endUpload();
        return;
    }
    checkedPicture_ = std::make_shared<const std::vector<std::uint8_t>>(upload_->takePicture());
    upload_.reset();
    phase_ = Phase::checking;
    out.pictureToCheck = checkedPicture_;
}

Session::Output Session::checkFinished(const std::optional<std::string>& fault,
                                       const Delivery& delivery) {
    Output out;
    delivery_ = delivery;
    if (phase_ != Phase::checking) {
        return out;
    }
    if (fault) {
        const std::string what = "upload \"" + printableTitle(title_) + "\" of " +
                                 std::to_string(checkedPicture_->size()) + " bytes " + *fault;
        if (!framesBegun_) {
            out.refusal = what;
            endUpload();
            return out;
        }
        refuseStreamedUpload(UploadRefusal::notAPicture, what, out);
        phase_ = Phase::idle; // the upload had ended: nothing more of it comes
    } else {
        storePicture(out);
        endUpload();
    }
    if (out.refusal) {
        return out;
    }
    if (framesBegun_) {
        consumeFrames(std::exchange(pending_, {}), out);
    } else {
        consumeMessages(out);
    }
    return out;
}

std::optional<std::string> Session::storeRefusal(std::size_t bytes) {
    if (share_ != nullptr) {
        if (auto why = share_->shares->storeRefusal(share_->address, bytes)) {
            return why;
        }
    }
    if (limits_.maxStoreBytes != 0) {
        const auto held = catalog_.storedBytes();
        if (held && *held + bytes > limits_.maxStoreBytes) {
            return "the store is full (" + std::to_string(*held) + " of " +
                   std::to_string(limits_.maxStoreBytes) + " bytes)";
        }
    }
    return std::nullopt;
}

// Stores the checked picture under its title or, when that is taken, the first free
// "title(n)": atomically in the store, so that uploads racing through several servers never end
// under one title.
void Session::storePicture(Output& out) {
    const auto& picture = *checkedPicture_;
    const std::string what =
        "upload \"" + printableTitle(title_) + "\" of " + std::to_string(picture.size()) + " bytes";
    if (auto why = storeRefusal(picture.size())) {
        if (framesBegun_) {
            // The client learns why; the connection goes on.
            out.events.push_back(what + ": " + *why);
            const bool full = why->starts_with("the store is full");
            const auto reason = full ? UploadRefusal::storeFailed : UploadRefusal::serverBusy;
            out.replies.push_back(Reply::message(
                frame(FrameKind::uploadRefused, std::string(1, static_cast<char>(reason)) + *why)));
        } else {
            out.refusal = what + ": " + *why;
        }
        return;
    }
    const auto stored = catalog_.storeUnderFreeTitle(title_, picture, limits_.maxTitleBytes);
    if (!stored) {
        const std::string fault = what + ": the store failed or no free title was left";
        if (framesBegun_) {
            // The client learns why; the connection goes on.
            out.events.push_back(fault);
            out.replies.push_back(
                Reply::message(frame(FrameKind::uploadRefused,
                                     std::string(1, static_cast<char>(UploadRefusal::storeFailed)) +
                                         "the store failed")));
        } else {
            out.refusal = fault;
        }
        return;
    }
    if (share_ != nullptr) {
        share_->shares->noteStored(share_->address, picture.size());
    }
    out.events.push_back(what + " stored" +
                         (*stored == title_ ? "" : " as \"" + printableTitle(*stored) + "\""));
    if (framesBegun_) {
        out.replies.push_back(Reply::message(frame(FrameKind::uploadStored, *stored)));
    }
}

} // namespace zanvik::server
