#pragma once

// A single-shot timer of the UI thread, for answers that may never come: the routine runs once,
// from the message loop (the main one, a modal window's or processPendingEvents), when the
// interval has passed since the last start(). start() again restarts the wait; stop() and
// destruction cancel it. Made, used and destroyed on the UI thread, while the layer exists.

#include <chrono>
#include <functional>
#include <memory>

namespace zanvik {

class AnswerTimer final {
public:
    AnswerTimer(std::chrono::milliseconds interval, std::function<void()> onTimeout);
    ~AnswerTimer();
    AnswerTimer(const AnswerTimer&) = delete;
    AnswerTimer& operator=(const AnswerTimer&) = delete;

    // Takes effect at the next start().
    void setInterval(std::chrono::milliseconds interval);
    void start();
    void stop();
    bool running() const;

private:
    struct Native; // the toolkit's timer
    std::unique_ptr<Native> native_;
};

} // namespace zanvik
