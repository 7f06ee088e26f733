/*
 * Listens for TCP connections, admits each against a global cap and a per-address cap, and keeps
 * it alive in connections_ until its close callback calls forget(). connectionsPerAddress_ holds
 * the counts and countedAddress_ records which address each connection was charged to, so forget()
 * undoes exactly what countAddress() did. With the PROXY protocol the charge waits until the
 * header names the client. Each accept callback schedules the next accept, so one accept stays
 * pending until stop() closes the acceptor.
 */
#include "server/server.h"

#include "server/logline.h"

namespace zanvik::server {
namespace {

// Large enough for any honest message and a burst of them in one read.
constexpr std::size_t readBufferBytes = 64 * 1024;

} // namespace

Server::Server(asio::io_context& io, const std::string& address, std::uint16_t port,
               PictureCatalog& catalog, const Limits& limits)
    : acceptor_(io), acceptPause_(io), catalog_(catalog), limits_(limits),
      readBuffer_(readBufferBytes), shares_(std::make_shared<AddressShares>(limits)),
      checks_(io, uploadCheckThreads, limits.maxPicturePixels, limits.maxJpegScans) {
    std::error_code error;
    const auto ip = asio::ip::make_address(address, error);
    if (error) {
        error_ = "bad address " + address + ": " + error.message();
        return;
    }
    const asio::ip::tcp::endpoint endpoint(ip, port);
    // The chain stops at the first call that fails, so error.message() describes that step;
    // reuse_address lets a restart bind while old sockets linger in TIME_WAIT.
    if (acceptor_.open(endpoint.protocol(), error) ||
        acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), error) ||
        acceptor_.bind(endpoint, error) ||
        acceptor_.listen(asio::socket_base::max_listen_connections, error)) {
        error_ =
            "cannot listen on " + address + ":" + std::to_string(port) + ": " + error.message();
        return;
    }
    // Read back so that port 0 reports the port the system picked.
    port_ = acceptor_.local_endpoint(error).port();
}

void Server::start() {
    logLine("listening on " + acceptor_.local_endpoint().address().to_string() + ":" +
            std::to_string(port_));
    accept();
}

void Server::accept() {
    acceptor_.async_accept([this](std::error_code error, asio::ip::tcp::socket socket) {
        // Aborted when stop() closes the acceptor; returning without calling accept() again ends
        // the loop.
        if (error == asio::error::operation_aborted || !acceptor_.is_open()) {
            return;
        }
        if (!error) {
            const auto id = nextId_++;
            std::error_code peerError;
            const auto peer = socket.remote_endpoint(peerError);
            const std::string address = peerError ? "?" : peer.address().to_string();
            // Behind a balancer the address is the balancer's: the client's comes later, in the
            // PROXY header, and is counted then.
            const auto found = connectionsPerAddress_.find(address);
            // Without the PROXY protocol the peer is checked here, before any Connection is built.
            // With it the peer is the balancer, so the check waits for countAddress() once the
            // header arrives.
            const bool addressFull = !limits_.proxyProtocol &&
                                     found != connectionsPerAddress_.end() &&
                                     found->second >= limits_.maxConnectionsPerAddress;
            if (connections_.size() >= limits_.maxConnections || addressFull) {
                logLine("#" + std::to_string(id) + " refused: more than " +
                        (addressFull ? std::to_string(limits_.maxConnectionsPerAddress) +
                                           " connections from " + address
                                     : std::to_string(limits_.maxConnections) + " connections"));
                std::error_code ignored;
                socket.close(ignored);
            } else {
                auto connection = std::make_shared<Connection>(
                    std::move(socket), catalog_, limits_, shares_, checks_, std::span(readBuffer_),
                    id, [this](Connection* closed) { forget(closed); });
                // This map owns the connection until forget() erases it.
                connections_.emplace(connection.get(), connection);
                if (limits_.proxyProtocol) {
                    connection->expectProxyHeader(
                        [this](Connection* known, const std::string& client) {
                            return countAddress(known, client);
                        });
                } else {
                    // This cannot refuse, since addressFull was false; it only records the charge
                    // that forget() gives back.
                    countAddress(connection.get(), address);
                }
                connection->start();
            }
        } else {
            // Out of file descriptors and the like: log it and go on accepting after a pause so
            // that a burst does not spin.
            logLine("accept failed: " + error.message());
            acceptPause_.expires_after(std::chrono::milliseconds(100));
            acceptPause_.async_wait([this](std::error_code waitError) {
                if (!waitError) {
                    accept();
                }
            });
            return;
        }
        accept();
    });
}

bool Server::countAddress(Connection* connection, const std::string& address) {
    // operator[] starts an address not seen before at zero.
    std::size_t& fromAddress = connectionsPerAddress_[address];
    if (fromAddress >= limits_.maxConnectionsPerAddress) {
        connection->close("refused: more than " + std::to_string(limits_.maxConnectionsPerAddress) +
                          " connections from " + address);
        return false;
    }
    ++fromAddress;
    countedAddress_[connection] = address;
    return true;
}

void Server::forget(Connection* closed) {
    const auto address = countedAddress_.find(closed);
    if (address != countedAddress_.end()) {
        const auto counted = connectionsPerAddress_.find(address->second);
        // An address whose count reaches zero is erased, so the map does not keep every address
        // ever seen.
        if (counted != connectionsPerAddress_.end() && --counted->second == 0) {
            connectionsPerAddress_.erase(counted);
        }
        countedAddress_.erase(address);
    }
    // This may drop the last shared_ptr and destroy the connection, so closed must not be used
    // afterwards.
    connections_.erase(closed);
}

void Server::stop(std::function<void()> stopped) {
    std::error_code ignored;
    acceptor_.close(ignored);
    acceptPause_.cancel();
    // close() removes each connection from the map through its callback.
    std::vector<std::shared_ptr<Connection>> open;
    for (auto& [pointer, connection] : connections_) {
        open.push_back(connection);
    }
    for (auto& connection : open) {
        connection->close("server shutting down");
    }
    checks_.stop([stopped = std::move(stopped)] {
        logLine("stopped");
        if (stopped) {
            stopped();
        }
    });
}

} // namespace zanvik::server
