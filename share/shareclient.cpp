/*
 * Tracks one upload at a time on the client. beginUpload numbers the upload and gives it a fresh
 * cancel flag; chunksAfterAcceptance hands the streamed buffer to a worker once per upload;
 * chunksSent, received and serverAnswered react to its progress. The answer timer restarts at each
 * answer from the server, and when it fires it ends the upload and shows a caption. Workers share
 * cancel_: replacing it stops an earlier worker without affecting the new one, and the destructor
 * sets it and clears the anchor.
 */
#include "share/shareclient.h"

#include "app/processstate.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "foundation/windows/window.h"
#include "share/sharelimits.h"
#include "share/sharetexts.h"
#include "share/uploadprogress.h"

#include <cstdio>
#include <cstdlib>

namespace zanvik::share {

ShareClient::ShareClient(Window& window, link::ConnectRoutine connect)
    : window_(window), server_(window, std::move(connect), &processState().streamRefusals),
      anchor_(std::make_shared<WindowAnchor>(WindowAnchor{&window, this})),
      answerTimer_(uploadAnswerTimeout, [this] {
          // The timer may fire after the upload has already ended by another path, so only an
          // upload still under way is ended.
          if (underWay_) {
              endUpload();
              window_.setCaption(gbkFromUtf8(caption::uploadUnanswered));
          }
      }) {}

ShareClient::~ShareClient() {
    cancel_->store(true);
    anchor_->window = nullptr;
    anchor_->client = nullptr;
}

bool ShareClient::connect() {
    // Connecting again ends any upload in progress first.
    endUpload();
    return server_.connect();
}

std::uint64_t ShareClient::beginUpload() {
    cancel_->store(true); // a worker of an earlier upload stops
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    underWay_ = true;
    chunksStarted_ = false;
    answerTimer_.start();
    // The number lets calls that belong to an older upload (chunksSent, endUpload(number)) be
    // recognised and ignored.
    return ++uploadNumber_;
}

UploadStart ShareClient::prepareUpload(const Text& title) {
    UploadStart start{server_.uploadTitleBytes(title), std::nullopt};
    if (server_.streamed()) {
        start.chunks = chunksAfterAcceptance();
    }
    return start;
}

std::optional<ChunkStream> ShareClient::chunksAfterAcceptance() {
    // Chunks are handed out at most once per upload, and only over the streamed protocol.
    if (!underWay_ || chunksStarted_ || !server_.streamed()) {
        return std::nullopt;
    }
    chunksStarted_ = true;
    ProcessState& state = processState();
    // The total is fixed here so that received() can work out what is left as acknowledgements
    // arrive.
    state.uploadTotal = byteLength(state.uploadBuffer);
    streamedTotal_ = state.uploadTotal;
    bufferIsStreamed_ = true;
    return ChunkStream{uploadNumber_, link().connectionGeneration(), state.uploadBuffer, cancel_};
}

void ShareClient::chunksSent(std::uint64_t number) {
    // uploadEnd is sent only for the current upload when it has not been cancelled, and the timer
    // then waits for the server's answer.
    if (number == uploadNumber_ && underWay_ && !cancel_->load()) {
        server_.send(link::Request::uploadEnd);
        answerTimer_.start();
    }
}

void ShareClient::received(std::uint64_t bytes) {
    if (!underWay_ || !chunksStarted_) {
        return;
    }
    ProcessState& state = processState();
    // Example: a total of 10000 with 4000 acknowledged leaves 6000; an acknowledgement above the
    // total gives 0, not a negative count.
    const auto left = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, streamedTotal_ - static_cast<std::int64_t>(bytes)));
    if (bufferIsStreamed_) {
        state.uploadBuffer = bytesRight(std::move(state.uploadBuffer), left);
        pictureCut();
    }
    window_.setCaption(progressCaption(state.uploadTotal, left));
}

void ShareClient::serverAnswered() {
    if (underWay_) {
        answerTimer_.start();
    }
}

void ShareClient::endUpload(std::uint64_t number) {
    // A number from an earlier upload is ignored.
    if (number == uploadNumber_) {
        endUpload();
    }
}

void ShareClient::endUpload() {
    cancel_->store(true);
    underWay_ = false;
    answerTimer_.stop();
}

void ShareClient::setAnswerTimeout(std::chrono::milliseconds timeout) {
    answerTimer_.setInterval(timeout);
}

ShareClient& shareClient(const Window& window) {
    ShareClient* found = window.control(clientName).attached<ShareClient>();
    // A window without its client is a setup error, so the process stops with a message rather
    // than continue.
    if (found == nullptr) {
        std::fprintf(stderr, "ShareWindow: control 客户1 holds no ShareClient\n");
        std::abort();
    }
    return *found;
}

} // namespace zanvik::share
