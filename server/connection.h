#pragma once

#include "server/limits.h"
#include "server/proxyheader.h"
#include "server/session.h"
#include "server/uploadchecks.h"

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace zanvik::server {

// One client connection: reads what arrives, hands it to its Session, and writes each reply
// with one write of its own. It reads again only when every reply has been written, so a client
// that does not read its answers cannot make the server buffer without end. Before each read
// is handed over it tells the session the connection's current send MSS and whether every
// byte sent has been acknowledged (TCP_INFO, SIOCOUTQ). Closed on a refusal, on the client's
// close, when TCP keepalive finds the client gone, after the idle time-out, and by close().
class Connection final : public std::enable_shared_from_this<Connection> {
public:
    using Closed = std::function<void(Connection*)>;

    // readBuffer is shared by every connection of one thread: a connection reads into it only
    // once its socket is readable and hands the bytes on before it returns, so an idle
    // connection holds no buffer of its own.
    // Content checks of finished uploads run on `checks`, so that a large picture never holds
    // up the other clients; `shares` bounds what all connections, and those of one address,
    // take together (uploads, downloads, checks, rates).
    Connection(asio::ip::tcp::socket socket, PictureCatalog& catalog, const Limits& limits,
               std::shared_ptr<AddressShares> shares, UploadChecks& checks,
               std::span<std::uint8_t> readBuffer, std::uint64_t id, Closed closed);

    // The client's address, as counted against maxConnectionsPerAddress.
    const std::string& peerAddress() const { return peerAddress_; }

    // Called before start(): the connection must begin with a PROXY protocol v2 header, whose
    // client address replaces the socket's peer; `known` counts that address (false: refuse).
    using AddressKnown = std::function<bool(Connection*, const std::string& address)>;
    void expectProxyHeader(AddressKnown known);

    void start();
    // Ends the connection at once (server shutdown). Safe to call more than once.
    void close(std::string_view reason);

private:
    void read();
    void handleReadable();
    std::optional<std::vector<std::uint8_t>> takeProxyHeader(std::span<const std::uint8_t> bytes);
    void handleOutput(Session::Output out);
    void checkPicture(PictureBytes picture);
    void writeNext();
    // Writes the front reply once the client has had everything before it (see Session).
    void writeWhenQuiet(std::chrono::steady_clock::time_point since);
    void armIdleTimer();
    void applyKeepAlive();
    Session::Delivery delivery();

    asio::ip::tcp::socket socket_;
    asio::steady_timer idleTimer_;
    asio::steady_timer titleTimer_; // the wait for a title cut off by the network
    asio::steady_timer quietTimer_; // the wait before a reply marked afterQuiet
    ClientShare share_;             // before session_, which gives back to it when destroyed
    std::chrono::steady_clock::time_point lastInput_ = std::chrono::steady_clock::now();
    Session session_;
    const Limits& limits_;
    UploadChecks& checks_;
    std::string peerAddress_;
    std::uint64_t id_;
    Closed closed_;
    std::span<std::uint8_t> readBuffer_;
    std::deque<Session::Reply> replies_;
    bool open_ = true;
    bool reading_ = false;
    bool checking_ = false; // an upload's content check is running: take no input
    std::optional<ProxyHeaderReader> proxyHeader_; // set until the PROXY header has been read
    AddressKnown addressKnown_;
};

} // namespace zanvik::server
