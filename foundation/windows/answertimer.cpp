/*
 * Backs AnswerTimer with a single-shot QTimer kept behind a pointer; each method forwards to that
 * timer, whose timeout signal runs the routine given at construction.
 */
#include "foundation/windows/answertimer.h"

#include <QTimer>
#include <utility>

namespace zanvik {

struct AnswerTimer::Native {
    QTimer timer;
};

AnswerTimer::AnswerTimer(std::chrono::milliseconds interval, std::function<void()> onTimeout)
    : native_(std::make_unique<Native>()) {
    native_->timer.setSingleShot(true);
    native_->timer.setInterval(interval);
    // The timer is also the connection's context object, so the connection ends with the timer and
    // the routine cannot run after destruction.
    QObject::connect(&native_->timer, &QTimer::timeout, &native_->timer,
                     [routine = std::move(onTimeout)] { routine(); });
}

AnswerTimer::~AnswerTimer() = default;

void AnswerTimer::setInterval(std::chrono::milliseconds interval) {
    native_->timer.setInterval(interval);
}

void AnswerTimer::start() {
    native_->timer.start();
}

void AnswerTimer::stop() {
    native_->timer.stop();
}

bool AnswerTimer::running() const {
    return native_->timer.isActive();
}

} // namespace zanvik
