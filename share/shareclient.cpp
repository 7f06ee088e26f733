#include "share/shareclient.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/window.h"
#include "share/sharelimits.h"
#include "share/sharetexts.h"

#include <cstdio>
#include <cstdlib>

namespace zanvik::share {

ShareClient::ShareClient(Window& window, link::ConnectRoutine connect)
    : window_(window), server_(window, std::move(connect)),
      anchor_(std::make_shared<WindowAnchor>(WindowAnchor{&window, this})) {
    answerTimer_.setSingleShot(true);
    answerTimer_.setInterval(uploadAnswerTimeout);
    QObject::connect(&answerTimer_, &QTimer::timeout, &answerTimer_, [this] {
        if (underWay_) {
            endUpload();
            window_.setCaption(gbkFromUtf8(caption::uploadUnanswered));
        }
    });
}

ShareClient::~ShareClient() {
    anchor_->window = nullptr;
    anchor_->client = nullptr;
}

bool ShareClient::connect() {
    endUpload();
    return server_.connect();
}

std::uint64_t ShareClient::beginUpload() {
    underWay_ = true;
    answerTimer_.start();
    return ++uploadNumber_;
}

void ShareClient::serverAnswered() {
    if (underWay_) {
        answerTimer_.start();
    }
}

void ShareClient::endUpload(std::uint64_t number) {
    if (number == uploadNumber_) {
        endUpload();
    }
}

void ShareClient::endUpload() {
    underWay_ = false;
    answerTimer_.stop();
}

void ShareClient::setAnswerTimeout(std::chrono::milliseconds timeout) {
    answerTimer_.setInterval(timeout);
}

ShareClient& shareClient(const Window& window) {
    ShareClient* found = window.control(clientName).attached<ShareClient>();
    if (found == nullptr) {
        std::fprintf(stderr, "ShareWindow: control 客户1 holds no ShareClient\n");
        std::abort();
    }
    return *found;
}

} // namespace zanvik::share
