/*
 * Builds AnswerTimer on a timer of the layer's message window: the constructor registers the
 * callback once, start and stop arm and disarm it, and the destructor removes it. The running flag
 * follows start, stop and each firing.
 */
#include "foundation/windows/answertimer.h"

#include "foundation/windows/win32/layerstate.h"

#include <utility>

namespace zanvik {

// A timer of the layer's message window; single-shot by stopping itself before the routine runs.
struct AnswerTimer::Native {
    win32::MessageWindow& messages;
    std::uintptr_t timer = 0;
    std::chrono::milliseconds interval;
    bool running = false;
};

AnswerTimer::AnswerTimer(std::chrono::milliseconds interval, std::function<void()> onTimeout)
    : native_(std::make_unique<Native>(
          Native{WindowLayer::instance().state().messages(), 0, interval, false})) {
    Native* native = native_.get();
    // Stopping before the routine makes each start fire once, and running is cleared first, so the
    // routine sees the timer as stopped and may start it again.
    native->timer = native->messages.addTimer([native, routine = std::move(onTimeout)] {
        native->messages.stopTimer(native->timer);
        native->running = false;
        routine(); // may destroy this timer: nothing of it is touched after
    });
}

AnswerTimer::~AnswerTimer() {
    native_->messages.removeTimer(native_->timer);
}

void AnswerTimer::setInterval(std::chrono::milliseconds interval) {
    native_->interval = interval;
}

void AnswerTimer::start() {
    const auto count = native_->interval.count();
    // Clamps the interval for startTimer: zero or negative becomes 0, and anything from 0x7FFFFFFF
    // up, e.g. 5000000000, becomes 0x7FFFFFFF.
    const auto milliseconds = count <= 0            ? 0u
                              : count >= 0x7FFFFFFF ? 0x7FFFFFFFu
                                                    : static_cast<std::uint32_t>(count);
    native_->messages.startTimer(native_->timer, milliseconds);
    native_->running = true;
}

void AnswerTimer::stop() {
    native_->messages.stopTimer(native_->timer);
    native_->running = false;
}

bool AnswerTimer::running() const {
    return native_->running;
}

} // namespace zanvik
