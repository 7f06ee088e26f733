#pragma once

// Read notices of a socket, delivered by the UI thread's message loop: the routine runs
// whenever the socket has bytes to read or its peer has closed the connection, until the
// notice is switched off or destroyed. The routine must read what is there (a notice repeats
// while bytes wait). Destroying the notice from inside its own routine is allowed. Made, used
// and destroyed on the UI thread, while the layer exists.

#include <cstdint>
#include <functional>
#include <memory>

namespace zanvik {

// The operating system's socket: a descriptor on Linux, a SOCKET on Windows.
using SocketNumber = std::intptr_t;

class SocketNotice final {
public:
    SocketNotice(SocketNumber socket, std::function<void()> onReadableOrClosed);
    ~SocketNotice();
    SocketNotice(const SocketNotice&) = delete;
    SocketNotice& operator=(const SocketNotice&) = delete;

    // A socket whose peer has closed stays readable for good; switch its notices off then.
    void switchOff();

    // Whether this thread runs the message loop that delivers notices.
    static bool deliverable();

private:
    struct Native; // the toolkit's notifier
    std::unique_ptr<Native> native_;
};

} // namespace zanvik
