/*
 * Gives the layer a hidden message-only window and dispatches its private messages: queued calls,
 * cross-thread runs, timer expiries and socket notices. post can be called from any thread, so the
 * queue is locked, and each call posts one message that runs the call at the front. Timers and
 * sockets are kept in maps by id, and expiries or notices for ids no longer in the maps are
 * dropped. The procedure is installed after the object pointer is stored, and the pointer is
 * cleared before destruction, so messages outside that span go to DefWindowProcA.
 */
#include "foundation/windows/win32/messagewindow.h"

#include "foundation/windows/win32/layermessages.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zanvik::win32 {
namespace {

constexpr const char* className = "ZanvikLayerMessages";

// Registers the class once per process; a later MessageWindow finds it through GetClassInfoExA.
void registerClass() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    windowClass.lpfnWndProc = DefWindowProcA; // replaced per window below
    if (GetClassInfoExA(windowClass.hInstance, className, &windowClass) == 0) {
        RegisterClassExA(&windowClass);
    }
}

} // namespace

MessageWindow::MessageWindow() {
    registerClass();
    // HWND_MESSAGE makes a message-only window: it is never shown but still receives posted and
    // sent messages.
    window_ = CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (window_ == nullptr) {
        std::fprintf(stderr, "window layer: no message window (error %lu)\n", GetLastError());
        // Without this window no queued call, timer or socket notice could ever arrive, so the
        // program stops here.
        std::abort();
    }
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The procedure is swapped in after creation, so messages raised during creation went to
    // DefWindowProcA, and the user data is already set when the swapped-in procedure first runs.
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure));
}

MessageWindow::~MessageWindow() {
    // Each socket's asynchronous selection is switched off first, so no notices are aimed at the
    // window that is about to go.
    for (const auto& [socket, routine] : sockets_) {
        WSAAsyncSelect(socket, window_, 0, 0);
    }
    // With the pointer cleared, messages raised during DestroyWindow go to DefWindowProcA rather
    // than to this object.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

// The lock covers only the queue, and PostMessageA is called outside it. Calls run in the order
// they were queued, one per posted message.
void MessageWindow::post(std::function<void()> call) {
    {
        const std::lock_guard lock(queueLock_);
        queue_.push_back(std::move(call));
    }
    PostMessageA(window_, queuedCallMessage, 0, 0);
}

// SendMessageA from another thread blocks until the UI thread has handled the message, so the
// pointer to the caller's routine stays valid for the run. The result is false unless the answer
// is 1.
bool MessageWindow::runOnUiThread(const std::function<void()>& routine) {
    const auto* pointer = &routine;
    return SendMessageA(window_, runHereMessage, 0, reinterpret_cast<LPARAM>(pointer)) == 1;
}

// The call is moved out and the lock released before it runs, so the call can itself post more
// calls without deadlock.
void MessageWindow::runQueuedCall() {
    std::function<void()> call;
    {
        const std::lock_guard lock(queueLock_);
        if (queue_.empty()) {
            return;
        }
        call = std::move(queue_.front());
        queue_.pop_front();
    }
    if (call) {
        call();
    }
}

// Only records the routine; no system timer exists until startTimer is called with this id. Ids
// count up from 1.
std::uintptr_t MessageWindow::addTimer(std::function<void()> onExpiry) {
    const std::uintptr_t timer = nextTimer_++;
    timers_.emplace(timer, std::move(onExpiry));
    return timer;
}

// An unknown id is ignored, so a removed timer cannot be restarted. Starting a timer that is
// already running resets its interval.
void MessageWindow::startTimer(std::uintptr_t timer, std::uint32_t milliseconds) {
    if (timers_.count(timer) != 0) {
        // USER_TIMER_MINIMUM is the shortest the system keeps; 0 would be raised to it anyway.
        SetTimer(window_, timer,
                 milliseconds < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : milliseconds, nullptr);
    }
}

void MessageWindow::stopTimer(std::uintptr_t timer) {
    KillTimer(window_, timer);
}

void MessageWindow::removeTimer(std::uintptr_t timer) {
    KillTimer(window_, timer);
    timers_.erase(timer);
}

// A WM_TIMER for a removed id kills the system timer that produced it.
void MessageWindow::timerExpired(std::uintptr_t timer) {
    auto it = timers_.find(timer);
    if (it == timers_.end()) {
        KillTimer(window_, timer);
        return;
    }
    const std::function<void()> routine = it->second; // the routine may remove its timer
    routine();
}

// The routine is stored first and taken out again if Winsock refuses; storing it replaces any
// routine already kept for that socket.
bool MessageWindow::addSocket(SOCKET socket, std::function<void()> onNotice) {
    sockets_[socket] = std::move(onNotice);
    if (WSAAsyncSelect(socket, window_, socketNoticeMessage, FD_READ | FD_CLOSE) != 0) {
        sockets_.erase(socket);
        return false;
    }
    return true;
}

// Only a socket still in the map has its selection switched off.
void MessageWindow::removeSocket(SOCKET socket) {
    if (sockets_.erase(socket) != 0) {
        WSAAsyncSelect(socket, window_, 0, 0);
    }
}

void MessageWindow::socketNotice(SOCKET socket) {
    auto it = sockets_.find(socket);
    if (it == sockets_.end()) {
        return; // switched off after the notice was queued
    }
    const std::function<void()> routine = it->second; // the routine may remove its socket
    routine();
}

// Handles only the layer's three private messages and WM_TIMER. The socket comes from wParam, the
// timer id from wParam, and the routine to run here from lParam.
LRESULT CALLBACK MessageWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case queuedCallMessage:
        self->runQueuedCall();
        return 0;
    case runHereMessage: {
        const auto* routine = reinterpret_cast<const std::function<void()>*>(lParam);
        if (routine != nullptr && *routine) {
            (*routine)();
        }
        // 1 is the answer that runOnUiThread checks for; it is returned even when the routine is
        // empty.
        return 1;
    }
    case socketNoticeMessage:
        self->socketNotice(static_cast<SOCKET>(wParam));
        return 0;
    case WM_TIMER:
        self->timerExpired(static_cast<std::uintptr_t>(wParam));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace zanvik::win32
