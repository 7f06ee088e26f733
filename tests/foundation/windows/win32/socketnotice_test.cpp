// Socket notices of the Win32 layer (WSAAsyncSelect) on a loopback connection: bytes to read,
// then the peer's close; switched off and destroyed from inside their own routine.
#include "foundation/windows/socketnotice.h"
#include "tests/foundation/windows/win32/win32testing.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace zanvik {
namespace {

// A connected pair of TCP sockets on 127.0.0.1, closed with the pair.
class LoopbackPair final {
public:
    LoopbackPair() {
        SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        if (listener == INVALID_SOCKET ||
            bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            closesocket(listener);
            return;
        }
        near_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (connect(near_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            far_ = accept(listener, nullptr, nullptr);
        }
        closesocket(listener);
    }
    ~LoopbackPair() {
        closeFar();
        if (near_ != INVALID_SOCKET) {
            closesocket(near_);
        }
    }
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    bool connected() const { return near_ != INVALID_SOCKET && far_ != INVALID_SOCKET; }
    SOCKET nearEnd() const { return near_; }
    void sendFromFar(const std::string& bytes) const {
        send(far_, bytes.data(), static_cast<int>(bytes.size()), 0);
    }
    void closeFar() {
        if (far_ != INVALID_SOCKET) {
            closesocket(far_);
            far_ = INVALID_SOCKET;
        }
    }

private:
    SOCKET near_ = INVALID_SOCKET;
    SOCKET far_ = INVALID_SOCKET;
};

// What the near end can read now: the bytes, "" at the peer's close, or nothing yet.
struct Reading {
    std::string bytes;
    bool closed = false;
};

Reading readNow(SOCKET socket) {
    Reading reading;
    char buffer[256];
    const int got = recv(socket, buffer, sizeof(buffer), 0);
    if (got > 0) {
        reading.bytes.assign(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
        reading.closed = true;
    }
    return reading;
}

TEST(SocketNotice, TellsOfBytesAndThenOfThePeersClose) {
    testing::layer();
    LoopbackPair pair;
    ASSERT_TRUE(pair.connected());
    std::string received;
    int closes = 0;
    std::unique_ptr<SocketNotice> notice;
    notice = std::make_unique<SocketNotice>(static_cast<SocketNumber>(pair.nearEnd()), [&] {
        const Reading reading = readNow(pair.nearEnd());
        received += reading.bytes;
        if (reading.closed) {
            ++closes;
            notice->switchOff();
        }
    });
    EXPECT_TRUE(SocketNotice::deliverable());
    pair.sendFromFar("first");
    EXPECT_TRUE(testing::pumpUntil([&] { return received == "first"; }));
    pair.sendFromFar("second");
    EXPECT_TRUE(testing::pumpUntil([&] { return received == "firstsecond"; }));
    pair.closeFar();
    EXPECT_TRUE(testing::pumpUntil([&] { return closes == 1; }));
    EXPECT_EQ(received, "firstsecond");
}

TEST(SocketNotice, MayBeDestroyedFromItsOwnRoutine) {
    testing::layer();
    LoopbackPair pair;
    ASSERT_TRUE(pair.connected());
    int calls = 0;
    std::unique_ptr<SocketNotice> notice;
    notice = std::make_unique<SocketNotice>(static_cast<SocketNumber>(pair.nearEnd()), [&] {
        ++calls;
        notice.reset();
    });
    pair.sendFromFar("x");
    EXPECT_TRUE(testing::pumpUntil([&] { return notice == nullptr; }));
    pair.sendFromFar("more");
    pair.closeFar();
    // A stretch of the loop in which the notices of those bytes and of the close would come:
    // none reaches the destroyed notice.
    testing::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(calls, 1);
}

TEST(SocketNotice, IsDeliverableOnlyOnTheUiThread) {
    testing::layer();
    EXPECT_TRUE(SocketNotice::deliverable());
    bool onWorker = true;
    std::thread worker([&onWorker] { onWorker = SocketNotice::deliverable(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}

} // namespace
} // namespace zanvik
