/*
 * Collects a connection's first reads until a whole PROXY v2 header is present, then checks its
 * signature, version, command and length and gives the client's address plus whatever followed the
 * header. Each call appends to held_ and parses again from the start, so a header split over
 * several reads is handled like one read whole. done_ ends the reader after its first good or bad
 * result.
 */
#include "server/proxyheader.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>

namespace zanvik::server {
namespace {

constexpr std::array<std::uint8_t, 12> signature{0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D,
                                                 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
constexpr std::size_t fixedBytes = 16;
constexpr std::uint8_t versionTwo = 0x20;
constexpr std::uint8_t commandLocal = 0x00;
constexpr std::uint8_t commandProxy = 0x01;
constexpr std::uint8_t tcpOverIpv4 = 0x11;
constexpr std::uint8_t tcpOverIpv6 = 0x21;
constexpr std::size_t ipv4AddressBytes = 12;
constexpr std::size_t ipv6AddressBytes = 36;

ProxyHeaderReader::Result bad(std::string why) {
    ProxyHeaderReader::Result result;
    result.state = ProxyHeaderReader::State::bad;
    result.fault = std::move(why);
    return result;
}

} // namespace

ProxyHeaderReader::Result ProxyHeaderReader::feed(std::span<const std::uint8_t> bytes) {
    if (done_) {
        return bad("the header was read already");
    }
    // Only as much as the header can hold is kept; the rest of the read is the client's.
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    // Comparing only what has arrived lets a short first read pass when it matches the signature
    // so far, yet rejects a wrong prefix at once.
    const std::size_t compared = std::min(held_.size(), signature.size());
    if (!std::equal(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(compared),
                    signature.begin())) {
        done_ = true;
        return bad("no PROXY protocol v2 header");
    }
    if (held_.size() < fixedBytes) {
        return {};
    }
    const std::uint8_t versionCommand = held_[12];
    const std::uint8_t family = held_[13];
    // Big-endian length of what follows the sixteen fixed bytes: for example 0x00 then 0x0C gives
    // 12, the IPv4 address block.
    const std::size_t length = (static_cast<std::size_t>(held_[14]) << 8) | held_[15];
    if ((versionCommand & 0xF0) != versionTwo ||
        ((versionCommand & 0x0F) != commandLocal && (versionCommand & 0x0F) != commandProxy)) {
        done_ = true;
        return bad("a PROXY header of an unknown version or command");
    }
    // Checked before waiting for the body, so a declared length over the limit fails at once.
    if (fixedBytes + length > maxHeaderBytes) {
        done_ = true;
        return bad("a PROXY header longer than " + std::to_string(maxHeaderBytes) + " bytes");
    }
    if (held_.size() < fixedBytes + length) {
        return {};
    }
    Result result;
    result.state = State::good;
    const auto* body = held_.data() + fixedBytes;
    if ((versionCommand & 0x0F) == commandProxy) {
        char text[INET6_ADDRSTRLEN] = {};
        // The source address comes first in the address block, so inet_ntop reads it from the
        // start of the body; the length checks keep that read within what was received.
        if (family == tcpOverIpv4 && length >= ipv4AddressBytes) {
            inet_ntop(AF_INET, body, text, sizeof text);
        } else if (family == tcpOverIpv6 && length >= ipv6AddressBytes) {
            inet_ntop(AF_INET6, body, text, sizeof text);
        } else {
            done_ = true;
            return bad("a PROXY header for something other than TCP over IPv4 or IPv6");
        }
        result.address = text;
    }
    // Optional fields after the address block are skipped, because rest starts after the whole
    // declared length.
    result.rest.assign(held_.begin() + static_cast<std::ptrdiff_t>(fixedBytes + length),
                       held_.end());
    held_.clear();
    done_ = true;
    return result;
}

} // namespace zanvik::server
