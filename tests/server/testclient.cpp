#include "testclient.h"

#include "protocol/protocolconstants.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zanvik::server::testing {
namespace {

using namespace zanvik::protocol;
using zanvik::testing::LoopbackPeer;

// The gallery's classification: does the text of an arrival (up to its first zero byte) hold tag?
bool textHolds(std::string_view arrival, std::string_view tag) {
    return arrival.substr(0, arrival.find('\0')).find(tag) != std::string_view::npos;
}

LoopbackPeer connectFrom(const std::string& source, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return LoopbackPeer();
    }
    return LoopbackPeer(fd);
}

} // namespace

TestClient::TestClient(std::uint16_t port) : peer_(LoopbackPeer::connectTo(port)) {}

TestClient::TestClient(std::uint16_t port, const std::string& source)
    : peer_(connectFrom(source, port)) {}

bool TestClient::send(std::string_view bytes) {
    return peer_.send(bytes);
}

std::string TestClient::receive(std::chrono::milliseconds wait) {
    return peer_.receiveArrival(wait);
}

bool TestClient::closedByServer(std::chrono::milliseconds wait) {
    return peer_.seesClose(wait);
}

bool TestClient::silentFor(std::chrono::milliseconds wait) {
    return peer_.silentFor(wait);
}

std::string TestClient::titleList() {
    send(titleListTag);
    return receive();
}

std::optional<std::string> TestClient::download(std::string_view title) {
    std::string picture;
    if (!send(std::string(pictureRequestTag) + std::string(title))) {
        return std::nullopt;
    }
    // A bound on the parts: the largest test picture needs far fewer.
    for (int part = 0; part < 100000; ++part) {
        const std::string arrival = receive();
        if (arrival.empty()) {
            return std::nullopt;
        }
        if (arrival == endOfPictureTag) {
            return picture;
        }
        if (textHolds(arrival, endOfPictureTag) || textHolds(arrival, titleListTag)) {
            return std::nullopt; // the client would misread this part
        }
        picture += arrival;
        send(nextPartTag);
    }
    return std::nullopt;
}

bool TestClient::upload(std::string_view title, std::string_view picture) {
    if (!send(std::string(uploadTitleTag) + std::string(title)) || receive() != titleAcceptedTag) {
        return false;
    }
    if (!send(uploadStartTag) || receive() != nextChunkTag) {
        return false;
    }
    const auto chunkSize = static_cast<std::size_t>(CHUNK_SIZE);
    for (std::size_t at = 0; at < picture.size(); at += chunkSize) {
        if (!send(picture.substr(at, chunkSize)) || receive() != nextChunkTag) {
            return false;
        }
    }
    if (!send(endOfUploadTag)) {
        return false;
    }
    // Like the desktop client, send nothing more until a moment has passed; whatever the server
    // does next (nothing, or close on a refusal) is left for the caller to see.
    peer_.silentFor(std::chrono::milliseconds(30));
    return true;
}

} // namespace zanvik::server::testing
