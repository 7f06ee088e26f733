/*
 * Performs the upload's steps for the handlers: loading and previewing the chosen picture,
 * checking the input, and the bodies of the worker threads. A worker reaches the window only
 * through its WindowAnchor. It runs work on the UI thread to read the title, and posts work there
 * to end an upload or report that the chunks went out; that work first checks the anchor's
 * pointers. On a tagged connection, sendNextChunk answers each "[nextimg]" by cutting one chunk
 * off the front of uploadBuffer, until the buffer is empty and the end of the upload goes out.
 */
#include "share/shareroutines.h"

#include "app/processstate.h"
#include "foundation/services/files.h"
#include "foundation/services/imagesize.h"
#include "foundation/values/operations.h"
#include "foundation/windows/uithread.h"
#include "foundation/windows/window.h"
#include "link/requests.h"
#include "protocol/protocolconstants.h"
#include "share/previewtexts.h"
#include "share/sharetexts.h"
#include "share/uploadprogress.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace zanvik::share {

void loadChosenPicture(Window& window) {
    ProcessState& state = processState();
    state.uploadBuffer = readFileBytes(window.control(pathBoxName).text());
    // The file is marked whole even when the read gave nothing, so ensureWholePicture does not
    // read an unreadable file again.
    shareClient(window).pictureChosen();

    Control& picture = window.control(pictureBoxName);
    picture.setPicture(state.uploadBuffer);
    picture.setDisplayMode(displayModeStretch);

    window.control(sizeLabelName).setText(sizeLabelText(byteLength(state.uploadBuffer)));
    // Both measured from the file, the path read from the box for each.
    const std::int32_t width = imageWidth(window.control(pathBoxName).text());
    const std::int32_t height = imageHeight(window.control(pathBoxName).text());
    window.control(resolutionLabelName).setText(resolutionLabelText(width, height));
}

void ensureWholePicture(Window& window) {
    // An uncut buffer is kept as read, and the file is not read again.
    if (!shareClient(window).pictureWhole()) {
        loadChosenPicture(window);
    }
}

bool validateShare(const Window& window) {
    std::int32_t faults = 0;
    if (compareText(window.control(titleBoxName).text(), Text()) == 0) {
        ++faults;
    }
    if (!fileExists(window.control(pathBoxName).text())) {
        ++faults;
    }
    return faults == 0;
}

namespace {

// Runs on the UI thread, later, with the window's ShareClient while the window exists.
void onUiThread(const std::shared_ptr<WindowAnchor>& anchor,
                std::function<void(ShareClient&)> work) {
    postToUiThread([anchor, work = std::move(work)] {
        // The test runs on the UI thread when the task runs, because the client's destructor
        // clears the pointer there. A task that lands after the window closed does nothing.
        if (anchor->client != nullptr) {
            work(*anchor->client);
        }
    });
}

} // namespace

void sendTitleWorker(const std::shared_ptr<WindowAnchor>& anchor, const link::LinkSender& sender,
                     std::uint64_t uploadNumber) {
    // The title box is read now, on the UI thread, and only while the window still exists.
    std::optional<UploadStart> start;
    // start is filled on the UI thread and read here afterwards. When the window is gone, start
    // stays empty and nothing is sent.
    const bool ran = runOnUiThread([&anchor, &start] {
        if (anchor->window != nullptr && anchor->client != nullptr) {
            // Only streamed connections reload the buffer here, because prepareUpload copies
            // uploadBuffer right away. Tagged uploads reload it when "[nexttitle]" arrives.
            if (anchor->client->server().streamed() && anchor->client->uploadUnderWay()) {
                ensureWholePicture(*anchor->window);
            }
            start = anchor->client->prepareUpload(anchor->window->control(titleBoxName).text());
        }
    });
    if (!ran || !start) {
        return;
    }
    if (!sender.sendBytes(start->titleBytes)) {
        // No answer will come for a title that did not go out: free the send button again.
        onUiThread(anchor, [uploadNumber](ShareClient& client) { client.endUpload(uploadNumber); });
        return;
    }
    // On a streamed connection the chunks follow on this same worker at once, without waiting for
    // the server to accept the title.
    if (start->chunks) {
        streamChunks(anchor, sender, *start->chunks);
    }
}

void streamChunks(const std::shared_ptr<WindowAnchor>& anchor, const link::LinkSender& sender,
                  const ChunkStream& stream) {
    const std::span<const std::uint8_t> picture = stream.picture.bytes();
    const auto chunkSize = static_cast<std::size_t>(protocol::CHUNK_SIZE);
    // Example: a picture of two and a half CHUNK_SIZEs goes out as two full chunks and one
    // half-size chunk. An empty picture sends no chunk and goes straight to chunksSent.
    for (std::size_t at = 0; at < picture.size(); at += chunkSize) {
        // Cancellation is tested before each chunk, so it stops the stream between chunks and
        // never inside one.
        if (stream.cancelled->load()) {
            return;
        }
        const ByteBuffer chunk(picture.subspan(at, std::min(chunkSize, picture.size() - at)));
        // Each send is tied to the connection the stream began on. A failed send ends this upload
        // by its number and leaves any newer upload alone.
        if (!sender.sendBytesOn(stream.connection, link::chunkBytes(chunk, true))) {
            const std::uint64_t upload = stream.uploadNumber;
            onUiThread(anchor, [upload](ShareClient& client) { client.endUpload(upload); });
            return;
        }
    }
    const std::uint64_t upload = stream.uploadNumber;
    // Reporting by number lets the UI thread send the end of the upload for this upload only.
    onUiThread(anchor, [upload](ShareClient& client) { client.chunksSent(upload); });
}

void sendNextChunk(Window& window) {
    ShareClient& client = shareClient(window);
    ProcessState& state = processState();
    // At most CHUNK_SIZE bytes come off the front. An empty chunk means the whole picture has gone
    // out.
    const ByteBuffer chunk = bytesLeft(state.uploadBuffer, protocol::CHUNK_SIZE);
    if (bytesEqual(chunk, ByteBuffer())) {
        client.server().send(link::Request::uploadEnd);
        client.endUpload();
        return;
    }
    client.link().sendBytes(chunk);
    // The buffer is marked cut, so the next upload reads the file again before it sends.
    client.pictureCut();
    // Example: a buffer 3 bytes longer than CHUNK_SIZE gives rest 3, and bytesRight keeps those
    // last 3 bytes for the next "[nextimg]".
    const std::int32_t rest =
        truncateToInt(byteLength(state.uploadBuffer) - static_cast<double>(protocol::CHUNK_SIZE));
    // The old buffer is given up here, so the cut moves no bytes: linear in the picture's size.
    state.uploadBuffer = bytesRight(std::move(state.uploadBuffer), rest);
    // The caption shows the total recorded on "[nexttitle]" and the length now left, which is the
    // remaining count in the progress caption.
    window.setCaption(progressCaption(state.uploadTotal, byteLength(state.uploadBuffer)));
}

} // namespace zanvik::share
