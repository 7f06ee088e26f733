// The share window's event handlers: the connection, the browse button, and the upload from the
// send button (sendClicked) through the server's answers (dataArrived) to its end.
#include "share/sharehandlers.h"

#include "app/processstate.h"
#include "foundation/services/files.h"
#include "foundation/services/imagesize.h"
#include "foundation/services/messagebox.h"
#include "foundation/services/openfiledialog.h"
#include "foundation/services/workerthread.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "foundation/windows/window.h"
#include "protocol/arrivals.h"
#include "protocol/protocolconstants.h"
#include "protocol/streamframes.h"
#include "share/shareclient.h"
#include "share/shareroutines.h"
#include "share/sharetexts.h"

namespace zanvik::share {

// The result of connect is not used here: connect writes the outcome into the caption itself, so a
// failed first connection leaves the window open with that caption.
void windowCreated(Window& window) {
    shareClient(window).connect();
}

void reconnectClicked(Window& window) {
    shareClient(window).connect();
}

void browseClicked(Window& window) {
    // When no dialog comes back from the control, no dialog shows, but the file named by the path
    // box is still read below.
    if (OpenFileDialog* dialog = window.control(fileDialogName).attached<OpenFileDialog>()) {
        dialog->title = gbkFromUtf8(dialogTitle);
        dialog->filter = gbkFromUtf8(dialogFilter);
        switch (chooseOpenFileChoice(*dialog)) {
        case OpenFileChoice::Chosen:
            window.control(pathBoxName).setText(dialog->fileName);
            break;
        case OpenFileChoice::Unspellable:
            // The box cannot name the chosen file; keeping the old path would read (and later
            // upload) the previous picture under the new title.
            window.control(pathBoxName).setText(Text());
            break;
        case OpenFileChoice::Cancelled:
            break;
        }
    }
    // This runs after every outcome, Cancelled included. It reads the box's file into uploadBuffer
    // again and marks it whole, so a press of browse also restores a picture that an earlier
    // upload cut.
    loadChosenPicture(window);
}

void sendClicked(Window& window) {
    // Validation comes before the busy test, so incomplete input shows the message box even while
    // an upload is under way.
    if (!validateShare(window)) {
        showMessageBox(gbkFromUtf8(incompleteInputText), messagebox::iconError,
                       gbkFromUtf8(incompleteInputCaption));
        return;
    }
    ShareClient& client = shareClient(window);
    if (client.uploadUnderWay()) {
        window.setCaption(gbkFromUtf8(caption::uploadBusy));
        return;
    }
    // The upload begins before the worker starts, so a second press in the meantime finds it under
    // way. The worker gets its number, so a late failure ends only this upload.
    const std::uint64_t upload = client.beginUpload();
    const bool started =
        startWorkerThread([anchor = client.anchor(), sender = client.link().sender(), upload] {
            sendTitleWorker(anchor, sender, upload);
        });
    // Without a thread no title goes out and no answer will come. Ending the upload now frees the
    // send button instead of leaving it blocked until the answer time-out.
    if (!started) {
        client.endUpload(upload);
    }
}

namespace {

// An upload that has ended (sent, timed out, replaced by a reconnect) answers nothing more: a
// late "[nexttitle]" or "[nextimg]" sends no chunk, and the next press of send starts anew.
void readTaggedArrival(Window& window, const ByteBuffer& data) {
    ShareClient& client = shareClient(window);
    // The two tag tests are separate, so an arrival carrying both first sends the upload start and
    // then a chunk.
    if (client.uploadUnderWay() && protocol::hasTag(data, protocol::titleAcceptedTag)) {
        // The buffer is reloaded before uploadTotal is taken from it. The total is then the whole
        // picture's length even when an earlier upload had cut the buffer.
        ensureWholePicture(window);
        client.server().send(link::Request::uploadStart);
        // uploadTotal is the total that each later progress caption is measured against.
        processState().uploadTotal = byteLength(processState().uploadBuffer);
    }
    if (client.uploadUnderWay() && protocol::hasTag(data, protocol::nextChunkTag)) {
        sendNextChunk(window);
    }
}

Text refusalCaption(const ByteBuffer& payload) {
    // The reason is the payload's first byte, and an empty payload is read as 0. Any value that
    // matches none of the four named refusals keeps refusedOther.
    const auto reason = payload.empty() ? std::uint8_t{0} : payload.bytes().front();
    std::string_view why = caption::refusedOther;
    switch (static_cast<protocol::UploadRefusal>(reason)) {
    case protocol::UploadRefusal::notAPicture:
        why = caption::refusedNotAPicture;
        break;
    case protocol::UploadRefusal::tooLarge:
        why = caption::refusedTooLarge;
        break;
    case protocol::UploadRefusal::storeFailed:
        why = caption::refusedStoreFailed;
        break;
    case protocol::UploadRefusal::serverBusy:
        why = caption::refusedBusy;
        break;
    default:
        break;
    }
    return concatText(gbkFromUtf8(caption::refusedPrefix), gbkFromUtf8(why));
}

void readStreamedItem(Window& window, const link::StreamItem& item) {
    ShareClient& client = shareClient(window);
    switch (item.kind) {
    case protocol::FrameKind::uploadAccepted:
        // A title sent before the connection turned streamed: its chunks go now.
        if (client.uploadUnderWay()) {
            ensureWholePicture(window);
        }
        // This gives nothing when the chunks were streamed already or no upload is under way, so a
        // repeated acceptance starts no second worker.
        if (auto chunks = client.chunksAfterAcceptance()) {
            const bool started = startWorkerThread(
                [anchor = client.anchor(), sender = client.link().sender(),
                 stream = std::move(*chunks)] { streamChunks(anchor, sender, stream); });
            if (!started) {
                client.endUpload();
            }
        }
        break;
    case protocol::FrameKind::uploadReceived:
        // A count that cannot be read is ignored: the caption stays and the upload goes on.
        if (const auto count = protocol::receivedCount(item.bytes.bytes())) {
            client.received(*count);
        }
        break;
    case protocol::FrameKind::uploadStored:
        // Only an upload still under way is ended. A stored or refused frame arriving after a
        // time-out or a reconnect changes no caption.
        if (client.uploadUnderWay()) {
            client.endUpload();
            window.setCaption(
                concatText({gbkFromUtf8(caption::storedBefore), textFromBytes(item.bytes),
                            gbkFromUtf8(caption::storedAfter)}));
        }
        break;
    case protocol::FrameKind::uploadRefused:
        if (client.uploadUnderWay()) {
            client.endUpload();
            window.setCaption(refusalCaption(item.bytes));
        }
        break;
    default:
        break; // the gallery's kinds: not asked for here
    }
}

} // namespace

void dataArrived(Window& window) {
    ShareClient& client = shareClient(window);
    // Every arrival restarts the answer time-out first, before it is read, unreadable arrivals
    // included.
    client.serverAnswered();
    const link::ServerClient::Reading reading = client.server().read(client.link().arrivalBytes());
    if (reading.mode != link::ServerClient::Mode::streamed) {
        readTaggedArrival(window, reading.taggedBytes);
        return;
    }
    for (const link::StreamItem& item : reading.items) {
        readStreamedItem(window, item);
    }
    // The items read before the unreadable bytes are handled first, so a stored frame just ahead
    // of them still shows its caption before the connection is given up.
    if (reading.unreadable) {
        serverLost(window, link::ServerClient::Loss::unreadableReply);
    }
}

void serverLost(Window& window, link::ServerClient::Loss loss) {
    switch (loss) {
    case link::ServerClient::Loss::closedByServer:
        window.setCaption(gbkFromUtf8(caption::disconnected));
        break;
    case link::ServerClient::Loss::unreadableReply:
        window.setCaption(gbkFromUtf8(caption::replyUnreadable));
        break;
    case link::ServerClient::Loss::noAnswer:
        window.setCaption(gbkFromUtf8(caption::noAnswer));
        break;
    }
    // The caption is set first and the upload then ends. Whatever uploadBuffer still holds stays
    // there for ensureWholePicture to replace.
    shareClient(window).endUpload();
}

} // namespace zanvik::share
