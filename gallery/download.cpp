/*
 * Keeps one gallery window's download record in step with the process-wide buffer and finished
 * flag. begin empties both and marks a title under way, and addPart grows the buffer. finish, fail
 * and abandon all go through end, which sets the finished flag and clears the under-way mark.
 */
#include "gallery/download.h"

#include "app/processstate.h"
#include "gallery/gallerylimits.h"

#include <utility>

namespace zanvik::gallery {

void Download::begin(const Text& title) {
    ProcessState& state = processState();
    state.downloadBuffer = ByteBuffer();
    state.downloadFinished = false;
    title_ = title;
    underWay_ = true;
}

bool Download::addPart(const ByteBuffer& part) {
    ProcessState& state = processState();
    // Adding in 64 bits keeps the sum from wrapping. A part that lands exactly on maxDownloadBytes
    // is still accepted.
    if (static_cast<std::int64_t>(state.downloadBuffer.length()) + part.length() >
        maxDownloadBytes) {
        return false;
    }
    state.downloadBuffer.append(part.bytes());
    return true;
}

std::optional<Text> Download::finish() {
    std::optional<Text> title = std::exchange(title_, std::nullopt);
    end();
    return title;
}

void Download::fail() {
    processState().downloadBuffer = ByteBuffer();
    title_.reset();
    end();
}

void Download::abandon() {
    title_.reset();
    end();
}

void Download::takeCached(ByteBuffer picture) {
    processState().downloadBuffer = std::move(picture);
}

void Download::end() {
    processState().downloadFinished = true;
    underWay_ = false;
}

} // namespace zanvik::gallery
