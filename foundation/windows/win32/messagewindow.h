#pragma once

// The layer's hidden message-only window on the UI thread: the target of queued calls (from any
// thread), of the UI thread's timers and of the sockets' read and close notices. Whatever it
// runs, it runs from the message loop that takes its messages (the main one, a modal window's,
// the system's move loop or processPendingEvents).

#include "foundation/windows/win32/win32api.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace zanvik::win32 {

class MessageWindow final {
public:
    MessageWindow();
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND handle() const { return window_; }

    // Queues the call to run on the UI thread, after what is queued already. Any thread. Calls
    // still queued when the window goes are dropped.
    void post(std::function<void()> call);
    // Runs the routine on the UI thread while the calling (worker) thread waits; false when the
    // UI thread could not take it.
    bool runOnUiThread(const std::function<void()>& routine);

    // A timer of the UI thread: made stopped; runs the routine at every expiry while started.
    // The routine may stop or remove its own timer.
    std::uintptr_t addTimer(std::function<void()> onExpiry);
    void startTimer(std::uintptr_t timer, std::uint32_t milliseconds);
    void stopTimer(std::uintptr_t timer);
    void removeTimer(std::uintptr_t timer);

    // Read and close notices of a socket (the socket turns non-blocking, as Winsock's
    // asynchronous selection makes it). The routine may remove its own socket. False when
    // Winsock refused.
    bool addSocket(SOCKET socket, std::function<void()> onNotice);
    void removeSocket(SOCKET socket);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void runQueuedCall();
    void timerExpired(std::uintptr_t timer);
    void socketNotice(SOCKET socket);

    HWND window_ = nullptr;
    std::mutex queueLock_;
    std::deque<std::function<void()>> queue_;
    std::unordered_map<std::uintptr_t, std::function<void()>> timers_;
    std::uintptr_t nextTimer_ = 1;
    std::unordered_map<SOCKET, std::function<void()>> sockets_;
};

} // namespace zanvik::win32
