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
#include "protocol/messages.h"
#include "protocol/protocolconstants.h"
#include "share/previewtexts.h"
#include "share/shareclient.h"
#include "share/shareroutines.h"
#include "share/sharetexts.h"

namespace zanvik::share {

void windowCreated(Window& window) {
    shareClient(window).connect();
}

void reconnectClicked(Window& window) {
    shareClient(window).connect();
}

void browseClicked(Window& window) {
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
    ProcessState& state = processState();
    state.uploadBuffer = readFileBytes(window.control(pathBoxName).text());

    Control& picture = window.control(pictureBoxName);
    picture.setPicture(state.uploadBuffer);
    picture.setDisplayMode(displayModeStretch);

    window.control(sizeLabelName).setText(sizeLabelText(byteLength(state.uploadBuffer)));
    // Both measured from the file, the path read from the box for each.
    const std::int32_t width = imageWidth(window.control(pathBoxName).text());
    const std::int32_t height = imageHeight(window.control(pathBoxName).text());
    window.control(resolutionLabelName).setText(resolutionLabelText(width, height));
}

void sendClicked(Window& window) {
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
    const std::uint64_t upload = client.beginUpload();
    const bool started =
        startWorkerThread([anchor = client.anchor(), sender = client.link().sender(), upload] {
            sendTitleWorker(anchor, sender, upload);
        });
    if (!started) {
        client.endUpload(upload);
    }
}

void dataArrived(Window& window) {
    ShareClient& client = shareClient(window);
    client.serverAnswered();
    const ByteBuffer data = client.link().arrivalBytes();
    if (protocol::hasTag(data, protocol::titleAcceptedTag)) {
        client.link().sendBytes(protocol::uploadStartMessage());
        processState().uploadTotal = byteLength(processState().uploadBuffer);
        if (!client.uploadUnderWay()) {
            client.beginUpload();
        }
    }
    if (protocol::hasTag(data, protocol::nextChunkTag)) {
        sendNextChunk(window);
    }
}

void serverDisconnected(Window& window) {
    window.setCaption(gbkFromUtf8(caption::disconnected));
    shareClient(window).endUpload();
}

} // namespace zanvik::share
