#include "server/connection.h"

#include "server/logline.h"

#include <algorithm>
#include <array>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace zanvik::server {
namespace {

// How often the wait before an afterQuiet reply looks at the socket again.
constexpr std::chrono::milliseconds quietPoll{2};

} // namespace

Connection::Connection(asio::ip::tcp::socket socket, PictureCatalog& catalog, const Limits& limits,
                       std::shared_ptr<AddressShares> shares, UploadChecks& checks,
                       std::span<std::uint8_t> readBuffer, std::uint64_t id, Closed closed)
    : socket_(std::move(socket)), idleTimer_(socket_.get_executor()),
      titleTimer_(socket_.get_executor()),
      quietTimer_(socket_.get_executor()), share_{std::move(shares), {}},
      session_(catalog, limits, nullptr, &share_), limits_(limits), checks_(checks), id_(id),
      closed_(std::move(closed)), readBuffer_(readBuffer) {
    std::error_code error;
    const auto peer = socket_.remote_endpoint(error);
    peerAddress_ = error ? std::string("?") : peer.address().to_string();
    share_.address = peerAddress_;
}

void Connection::expectProxyHeader(AddressKnown known) {
    proxyHeader_.emplace();
    addressKnown_ = std::move(known);
}

// The PROXY header ahead of the client's bytes: its address counts from now on. Gives the bytes
// after it for the session, or nothing while it is incomplete or when the connection closed.
std::optional<std::vector<std::uint8_t>>
Connection::takeProxyHeader(std::span<const std::uint8_t> bytes) {
    auto header = proxyHeader_->feed(bytes);
    if (header.state == ProxyHeaderReader::State::needMore) {
        read();
        return std::nullopt;
    }
    if (header.state == ProxyHeaderReader::State::bad) {
        close("refused: " + header.fault);
        return std::nullopt;
    }
    proxyHeader_.reset();
    if (!header.address.empty()) {
        peerAddress_ = header.address;
        share_.address = header.address;
        logLine("#" + std::to_string(id_) + " client address " + header.address);
    }
    if (!addressKnown_(this, peerAddress_)) {
        return std::nullopt; // refused and closed by the server
    }
    return std::move(header.rest);
}

void Connection::start() {
    std::error_code error;
    const auto peer = socket_.remote_endpoint(error);
    socket_.set_option(asio::ip::tcp::no_delay(true), error);
    socket_.non_blocking(true, error);
    // Room for a whole part and more in the send buffer, so that each reply leaves with one
    // send(). The size is a ceiling, not memory taken.
    socket_.set_option(asio::socket_base::send_buffer_size(static_cast<int>(4 * downloadPartBytes)),
                       error);
    applyKeepAlive();
    logLine("#" + std::to_string(id_) + " connected from " +
            (error ? std::string("?")
                   : peer.address().to_string() + ":" + std::to_string(peer.port())));
    armIdleTimer();
    read();
}

// A gallery stays connected for hours while its user chats, so an idle connection is not closed
// for being idle; a client that is gone (machine off, network lost) is found by keepalive
// probes when the connection is quiet, and by the user time-out when sent data goes
// unacknowledged.
void Connection::applyKeepAlive() {
    const int fd = socket_.native_handle();
    const int on = 1;
    const int idle = static_cast<int>(keepAliveIdle.count());
    const int interval = static_cast<int>(keepAliveInterval.count());
    const int probes = keepAliveProbes;
    const auto userTimeout = static_cast<unsigned>(unacknowledgedTimeout.count());
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

Session::Delivery Connection::delivery() {
    Session::Delivery known;
    const int fd = socket_.native_handle();
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_snd_mss > 0) {
        known.segmentBytes = info.tcpi_snd_mss;
    }
    if (limits_.maxReplyBytes != 0) {
        known.segmentBytes = std::min(known.segmentBytes, limits_.maxReplyBytes);
    }
    int unacknowledged = 0;
    // Bytes in the send queue that the client's kernel has not acknowledged; when the question
    // fails, assume they are there (the cautious answer: a request is then dropped, never a
    // reply put behind another).
    known.allSentAcknowledged = ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
    return known;
}

void Connection::close(std::string_view reason) {
    if (!open_) {
        return;
    }
    open_ = false;
    logLine("#" + std::to_string(id_) + " closed: " + std::string(reason));
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    idleTimer_.cancel();
    titleTimer_.cancel();
    quietTimer_.cancel();
    closed_(this);
}

// A connection with nothing half-sent may stay idle for idleTimeout; one in the middle of an
// exchange for stallTimeout only. The state may change without input (a check ends, a title's
// wait runs out), so the timer looks again when it fires.
void Connection::armIdleTimer() {
    const bool stalling = (session_.midExchange() || proxyHeader_) && !checking_;
    const auto limit = stalling ? limits_.stallTimeout : limits_.idleTimeout;
    const auto due = lastInput_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::min(limit, limits_.idleTimeout));
    idleTimer_.expires_at(due);
    idleTimer_.async_wait([self = shared_from_this(), stalling](std::error_code error) {
        if (error || !self->open_) {
            return;
        }
        const bool stillStalling =
            (self->session_.midExchange() || self->proxyHeader_) && !self->checking_;
        if (stillStalling != stalling) {
            self->armIdleTimer(); // the state changed meanwhile: measure against the right limit
        } else if (stalling) {
            self->close("refused: stalled for " +
                        std::to_string(self->limits_.stallTimeout.count()) +
                        " ms in the middle of an exchange");
        } else {
            self->close("refused: idle for " + std::to_string(self->limits_.idleTimeout.count()) +
                        " ms");
        }
    });
}

void Connection::read() {
    if (reading_) {
        return; // one wait at a time: a title's wait may end while a read is armed
    }
    reading_ = true;
    socket_.async_wait(asio::ip::tcp::socket::wait_read,
                       [self = shared_from_this()](std::error_code error) {
                           self->reading_ = false;
                           if (!self->open_) {
                               return;
                           }
                           if (error) {
                               self->close(error.message());
                               return;
                           }
                           self->handleReadable();
                       });
}

void Connection::handleReadable() {
    std::error_code error;
    const auto length =
        socket_.read_some(asio::buffer(readBuffer_.data(), readBuffer_.size()), error);
    if (error == asio::error::would_block || error == asio::error::try_again) {
        read();
        return;
    }
    if (error) {
        close(error == asio::error::eof ? "by the client" : error.message());
        return;
    }
    lastInput_ = std::chrono::steady_clock::now();
    titleTimer_.cancel(); // the bytes that were waited for may be these
    std::span<const std::uint8_t> input = readBuffer_.first(length);
    std::optional<std::vector<std::uint8_t>> afterHeader;
    if (proxyHeader_) {
        afterHeader = takeProxyHeader(input);
        if (!afterHeader) {
            if (open_) {
                armIdleTimer();
            }
            return;
        }
        input = *afterHeader;
    }
    Session::Output out;
    try {
        out = session_.consume(input, delivery());
    } catch (const std::bad_alloc&) {
        // Memory ran out: this client goes, every other one is served on.
        close("refused: out of memory");
        return;
    }
    handleOutput(std::move(out));
    if (open_) {
        armIdleTimer();
    }
}

void Connection::handleOutput(Session::Output out) {
    for (const auto& event : out.events) {
        logLine("#" + std::to_string(id_) + " " + event);
    }
    if (out.refusal) {
        // Nothing the client sent in this exchange is kept; the replies owed so far are dropped
        // too, since the client learns of the refusal from the closed connection.
        close("refused: " + *out.refusal);
        return;
    }
    if (out.pictureToCheck) {
        checkPicture(std::move(out.pictureToCheck));
    }
    if (out.waitForTitle) {
        titleTimer_.expires_after(*out.waitForTitle);
        titleTimer_.async_wait([self = shared_from_this()](std::error_code waitError) {
            if (!waitError && self->open_) {
                self->handleOutput(self->session_.titleWaitOver(self->delivery()));
            }
        });
    }
    const bool wasWriting = !replies_.empty();
    for (auto& reply : out.replies) {
        replies_.push_back(std::move(reply));
    }
    if (wasWriting) {
        return; // the write under way goes on with these
    }
    if (!replies_.empty()) {
        writeNext();
    } else if (!checking_) {
        read();
    }
}

// The check runs beside the event loop; its result comes back on it. The connection stays
// alive until then, even when the client goes away meanwhile.
void Connection::checkPicture(PictureBytes picture) {
    if (const auto why = share_.shares->beginCheck(peerAddress_)) {
        close("refused: " + *why);
        return;
    }
    checking_ = true;
    checks_.check(std::move(picture),
                  [self = shared_from_this()](const std::optional<std::string>& fault) {
                      self->checking_ = false;
                      self->share_.shares->endCheck(self->peerAddress_);
                      if (self->open_) {
                          self->handleOutput(self->session_.checkFinished(fault, self->delivery()));
                          if (self->open_) {
                              self->armIdleTimer();
                          }
                      }
                  });
}

void Connection::writeNext() {
    if (replies_.front().afterQuiet) {
        writeWhenQuiet(std::chrono::steady_clock::now());
        return;
    }
    const Session::Reply& reply = replies_.front();
    const std::array buffers{asio::buffer(reply.text),
                             asio::buffer(reply.body.data(), reply.body.size())};
    asio::async_write(socket_, buffers,
                      [self = shared_from_this()](std::error_code error, std::size_t) {
                          if (!self->open_) {
                              return;
                          }
                          if (error) {
                              self->close(error.message());
                              return;
                          }
                          self->replies_.pop_front();
                          if (self->replies_.empty()) {
                              if (!self->checking_) {
                                  self->read();
                              }
                          } else {
                              self->writeNext();
                          }
                      });
}

void Connection::writeWhenQuiet(std::chrono::steady_clock::time_point since) {
    const auto now = std::chrono::steady_clock::now();
    const bool gaveUp = now - since >= maxQuietWait;
    if (!gaveUp && !delivery().allSentAcknowledged) {
        quietTimer_.expires_after(quietPoll);
    } else {
        // Acknowledged: the earlier reply is in the client's kernel. Give its reader about a
        // round trip and a moment more before the next reply lands behind it.
        tcp_info info{};
        socklen_t length = sizeof info;
        std::chrono::microseconds roundTrip{0};
        if (getsockopt(socket_.native_handle(), IPPROTO_TCP, TCP_INFO, &info, &length) == 0) {
            roundTrip = std::chrono::microseconds(info.tcpi_rtt);
        }
        replies_.front().afterQuiet = false;
        quietTimer_.expires_after(
            gaveUp ? std::chrono::steady_clock::duration::zero()
                   : std::chrono::steady_clock::duration(roundTrip + quietAfterAcknowledged));
    }
    quietTimer_.async_wait([self = shared_from_this(), since](std::error_code error) {
        if (error || !self->open_) {
            return;
        }
        if (self->replies_.front().afterQuiet) {
            self->writeWhenQuiet(since);
        } else {
            self->writeNext();
        }
    });
}

} // namespace zanvik::server
