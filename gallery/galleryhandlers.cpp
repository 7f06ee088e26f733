// The gallery window's event handlers, and the road of a download: a selected title becomes a
// request in titleSelected (requestPicture), every part is added in dataArrived (one part per
// tagged arrival, or the pieces of a streamed picture frame), and the end tag or the frame's end
// ends it there (finishDownload); a lost connection abandons it in serverLost.
#include "gallery/galleryhandlers.h"

#include "app/processstate.h"
#include "foundation/pictures/decodepicture.h"
#include "foundation/services/clipboard.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "gallery/galleryclient.h"
#include "gallery/galleryroutines.h"
#include "gallery/gallerytexts.h"
#include "gallery/picturecache.h"
#include "link/galleryarrival.h"
#include "protocol/streamframes.h"

#include <cstdint>

namespace zanvik::gallery {

namespace {

void connectAndPull(Window& window) {
    if (!galleryClient(window).server().connect()) {
        return; // the caption says so; "按钮1" stays enabled
    }
    pullTitleList(window);
    window.control(reconnectButtonName).setDisabled(true);
}

Text arrivalCaption(std::int32_t arrivalLength, std::int32_t loadedLength) {
    return concatText(gbkFromUtf8(caption::arrivalLength), intToText(arrivalLength),
                      gbkFromUtf8(caption::arrivalLoaded), intToText(loadedLength));
}

enum class Request : std::uint8_t { sent, notConnected, connectionLost };

// Starts the download of the title. When the request could not go out, nothing will answer it,
// so the download is abandoned: with no open connection; or, when the send failed on a
// connection counted open, the connection is lost (serverLost has run).
Request requestPicture(Window& window, const Text& title) {
    GalleryClient& client = galleryClient(window);
    client.download().begin(title);
    if (!client.server().open()) {
        client.download().abandon();
        return Request::notConnected;
    }
    if (!client.server().sendOrLose(link::Request::picture, title)) {
        client.download().abandon();
        return Request::connectionLost;
    }
    return Request::sent;
}

// Ends the download under way without a picture: nothing shown, the list usable again.
void failDownload(Window& window, std::string_view captionUtf8) {
    galleryClient(window).download().fail();
    window.control(pictureBoxName).setPicture(ByteBuffer());
    window.control(listBoxName).setDisabled(false);
    setCaptionText(window, captionUtf8);
}

} // namespace

DownloadOutcome finishDownload(Window& window) {
    const std::optional<Text> title = galleryClient(window).download().finish();
    const ByteBuffer& picture = processState().downloadBuffer;
    if (picture.empty() || !decodePicture(picture)) {
        return DownloadOutcome::Broken;
    }
    window.control(pictureBoxName).setPicture(picture);
    const bool kept = !title || !isSafeCacheTitle(*title) || writeCachedPicture(*title, picture);
    copyPictureToClipboard(picture); // kept in the cache or not: the user asked for it
    const Text shown = title.value_or(Text());
    window.setCaption(kept ? copiedCaption(shown) : copiedNotKeptCaption(shown));
    return kept ? DownloadOutcome::Copied : DownloadOutcome::NotCached;
}

void windowCreated(Window& window) {
    connectAndPull(window);
    window.control(pictureBoxName).setDisplayMode(displayModeStretch);
}

void reconnectClicked(Window& window) {
    connectAndPull(window);
}

void pullListClicked(Window& window) {
    pullTitleList(window);
}

void titleSelected(Window& window) {
    const Text title = selectedTitle(window);
    ByteBuffer cached = readCachedPicture(title);
    // A cache file that holds no picture (empty, cut short, damaged) is a miss: the download
    // then replaces it, instead of an empty picture being served for good.
    if (!cached.empty() && decodePicture(cached)) {
        galleryClient(window).download().takeCached(std::move(cached));
        const ByteBuffer& picture = processState().downloadBuffer;
        window.control(pictureBoxName).setPicture(picture);
        copyPictureToClipboard(picture);
        window.setCaption(copiedCaption(title));
        return;
    }
    switch (requestPicture(window, title)) {
    case Request::sent:
        setBusy(window, true);
        break;
    case Request::notConnected:
        // Waiting for an answer to a request that never left would lock the list for good.
        setCaptionText(window, caption::notConnected);
        break;
    case Request::connectionLost:
        break; // serverLost said so, and enabled the reconnect button
    }
}

namespace {

// After finishDownload: idle again. A picture that could not be kept keeps its caption, which
// says so (the list is usable again all the same).
void endDownload(Window& window, DownloadOutcome outcome) {
    switch (outcome) {
    case DownloadOutcome::Broken:
        failDownload(window, caption::pictureBroken);
        break;
    case DownloadOutcome::NotCached:
        window.control(listBoxName).setDisabled(false);
        break;
    case DownloadOutcome::Copied:
        setBusy(window, false);
        break;
    }
}

// One tagged arrival, classified by its text.
void readTaggedArrival(Window& window, const ByteBuffer& data) {
    GalleryClient& client = galleryClient(window);
    Download& download = client.download();
    const protocol::GalleryArrival read = protocol::readGalleryArrival(data);
    if (read.asksForNextPart) {
        if (!download.addPart(read.pictureBytes)) {
            failDownload(window, caption::pictureTooLarge); // and asks for no more
            return;
        }
        client.server().send(link::Request::nextPart);
        return;
    }
    // The end tag acts once per request; bytes that came with it belong to the picture only
    // while it does.
    if (read.endOfPicture && !processState().downloadFinished) {
        if (!download.addPart(read.pictureBytes)) {
            failDownload(window, caption::pictureTooLarge);
        } else {
            endDownload(window, finishDownload(window));
        }
    }
    if (read.titles) {
        fillTitleList(window, *read.titles);
    }
}

// A piece of a streamed picture frame: the download under way grows by it, and its last piece
// ends the download. A frame nobody waits for any more is dropped.
void readPicturePiece(Window& window, const link::StreamItem& piece) {
    Download& download = galleryClient(window).download();
    if (!download.underWay()) {
        return;
    }
    if (!download.addPart(piece.bytes)) {
        failDownload(window, caption::pictureTooLarge);
    } else if (piece.ends) {
        endDownload(window, finishDownload(window));
    }
}

void readStreamedItems(Window& window, const link::ServerClient::Reading& reading) {
    for (const link::StreamItem& item : reading.items) {
        if (item.kind == protocol::FrameKind::picture) {
            readPicturePiece(window, item);
        } else if (item.kind == protocol::FrameKind::titleList) {
            fillTitleList(window, splitText(textFromBytes(item.bytes), Text(",")));
        }
    }
    if (reading.unreadable) {
        serverLost(window, link::ServerClient::Loss::unreadableReply);
    }
}

} // namespace

void dataArrived(Window& window) {
    GalleryClient& client = galleryClient(window);
    const ByteBuffer data = client.link().arrivalBytes();
    window.setCaption(arrivalCaption(byteLength(data), byteLength(processState().downloadBuffer)));
    const link::ServerClient::Reading reading = client.server().read(data);
    if (reading.mode == link::ServerClient::Mode::streamed) {
        readStreamedItems(window, reading);
    } else if (!reading.taggedBytes.empty()) {
        readTaggedArrival(window, reading.taggedBytes);
    }
}

void serverLost(Window& window, link::ServerClient::Loss loss) {
    GalleryClient& client = galleryClient(window);
    if (client.download().underWay()) {
        // Nothing will finish it: nothing is stored, and the list is usable again.
        client.download().abandon();
        window.control(listBoxName).setDisabled(false);
    }
    window.control(reconnectButtonName).setDisabled(false);
    switch (loss) {
    case link::ServerClient::Loss::closedByServer:
        setCaptionText(window, caption::disconnected);
        break;
    case link::ServerClient::Loss::unreadableReply:
        setCaptionText(window, caption::replyUnreadable);
        break;
    case link::ServerClient::Loss::noAnswer:
        setCaptionText(window, caption::noAnswer);
        break;
    }
}

} // namespace zanvik::gallery
