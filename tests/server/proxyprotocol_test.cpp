// Behind a load balancer: the PROXY protocol v2 header read byte by byte, the client address it
// names counted by the server's per-address limits, and HAProxy with send-proxy-v2 in front of
// a server program, all on loopback.
#include "capturedlog.h"
#include "server/proxyheader.h"
#include "serverfixture.h"
#include "serverprocess.h"
#include "testclient.h"
#include "tests/support/loopbacklistener.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace zanvik::server::testing {
namespace {

using namespace std::chrono_literals;
using State = ProxyHeaderReader::State;

// The 12 signature bytes a v2 header begins with. The explicit length keeps the embedded zero
// byte, where construction from the literal alone would stop at it.
const std::string signature("\r\n\r\n\0\r\nQUIT\n", 12);

// A header as HAProxy writes it: command byte, family byte, then the address block.
std::string header(char command, char family, const std::string& addresses) {
    // The address block's length follows as two bytes, high byte first. A 12-byte IPv4 block gives
    // 0x00 then 0x0C, so the whole header is 12 + 4 + 12 = 28 bytes.
    return signature + command + family + static_cast<char>(addresses.size() >> 8) +
           static_cast<char>(addresses.size() & 0xFF) + addresses;
}

// TCP over IPv4 from a.b.c.d port 40000 to 127.0.0.1 port 11342.
std::string fromIpv4(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    // Four source bytes and four destination bytes come first. Then the source and destination
    // ports follow as two big-endian bytes each: 0x9C40 is 40000 and 0x2C4E is 11342.
    const std::string addresses{static_cast<char>(a),
                                static_cast<char>(b),
                                static_cast<char>(c),
                                static_cast<char>(d),
                                127,
                                0,
                                0,
                                1,
                                static_cast<char>(0x9C),
                                0x40,
                                0x2C,
                                static_cast<char>(0x4E)};
    // As the rows below contrast them, the command byte holds the version in its high half and the
    // command in its low half, with 0x20 being LOCAL. Family 0x11 is IPv4 over TCP, against 0x21
    // for IPv6 and 0x12 for UDP.
    return header('\x21', '\x11', addresses);
}

// A view over the string's own bytes with no copy, so it is valid only while the string lives.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ProxyHeader, ReadsGoodHeadersAndRefusesTheRest) {
    // Two 16-byte addresses and two 2-byte ports make 36 bytes. Setting byte 15, the last of the
    // source address, makes the source ::1.
    std::string ipv6(36, '\0');
    ipv6[15] = 1; // ::1
    // Each row gives one connection's reads in order, then the state, address and leftover bytes
    // after the last read. In the optional-fields row, substr(16) drops signature, command, family
    // and length to keep the 12 address bytes. The four extra bytes are counted in the length, so
    // the reader must skip them to reach "[title]". The cut-short row gives 20 of the 28 bytes.
    const struct {
        const char* name;
        std::vector<std::string> reads;
        State state;
        std::string address;
        std::string rest;
    } rows[] = {
        {"IPv4 with the first message",
         {fromIpv4(10, 1, 2, 3) + "[reqimgtitle]"},
         State::good,
         "10.1.2.3",
         "[reqimgtitle]"},
        {"IPv4 a byte at a time then more",
         {signature.substr(0, 5), signature.substr(5) + fromIpv4(10, 1, 2, 3).substr(12, 3),
          fromIpv4(10, 1, 2, 3).substr(15) + "x"},
         State::good,
         "10.1.2.3",
         "x"},
        {"IPv6", {header('\x21', '\x21', ipv6)}, State::good, "::1", ""},
        {"LOCAL: the balancer's own check", {header('\x20', '\x00', "")}, State::good, "", ""},
        {"optional fields after the addresses are skipped",
         {header('\x21', '\x11',
                 fromIpv4(10, 0, 0, 9).substr(16) + std::string("\x04\x00\x01z", 4)) +
          "[title]"},
         State::good,
         "10.0.0.9",
         "[title]"},
        {"no header: a client that went straight to the server",
         {"[reqimgtitle]"},
         State::bad,
         "",
         ""},
        {"version one's text header", {"PROXY TCP4 1.2.3.4 5.6.7.8 1 2\r\n"}, State::bad, "", ""},
        {"an unknown version", {header('\x31', '\x11', std::string(12, 'a'))}, State::bad, "", ""},
        {"an unknown command", {header('\x22', '\x11', std::string(12, 'a'))}, State::bad, "", ""},
        {"UDP", {header('\x21', '\x12', std::string(12, 'a'))}, State::bad, "", ""},
        {"addresses shorter than their family",
         {header('\x21', '\x11', std::string(8, 'a'))},
         State::bad,
         "",
         ""},
        {"longer than any header HAProxy sends",
         {header('\x21', '\x11', std::string(ProxyHeaderReader::maxHeaderBytes, 'a'))},
         State::bad,
         "",
         ""},
        {"cut short", {fromIpv4(10, 1, 2, 3).substr(0, 20)}, State::needMore, "", ""},
    };
    for (const auto& row : rows) {
        ProxyHeaderReader reader;
        ProxyHeaderReader::Result result;
        // Only the last read's result is checked. In the byte-at-a-time row the first read holds 5
        // signature bytes and the second ends after the high length byte, so the reader must keep
        // what came until the third read completes the header.
        for (const auto& read : row.reads) {
            result = reader.feed(bytesOf(read));
        }
        EXPECT_EQ(result.state, row.state) << row.name << ": " << result.fault;
        EXPECT_EQ(result.address, row.address) << row.name;
        // The rest is what followed the header in the same read. If it were dropped, the first
        // protocol message sent along with the header would be lost.
        EXPECT_EQ(std::string(result.rest.begin(), result.rest.end()), row.rest) << row.name;
    }
}

// The per-address limit counts the address in the header, not the balancer's.
TEST(ProxyHeader, TheServerCountsTheClientAddressItNames) {
    // Every connection in this test comes from the same loopback peer. With the header required
    // and one connection per address, only the header's address can tell them apart.
    Limits limits;
    limits.proxyProtocol = true;
    limits.maxConnectionsPerAddress = 1;
    CapturedLog log;
    RunningServer server(limits);
    TestClient first(server.port());
    // The header and the first request share one send, so the bytes after the header must reach
    // the protocol.
    ASSERT_TRUE(first.send(fromIpv4(10, 1, 2, 3) + "[reqimgtitle]"));
    EXPECT_EQ(first.receive(), "[reqimgtitle]");
    TestClient again(server.port());
    ASSERT_TRUE(again.send(fromIpv4(10, 1, 2, 3) + "[reqimgtitle]"));
    EXPECT_TRUE(again.closedByServer(5s)) << "a second connection of 10.1.2.3";
    EXPECT_TRUE(log.waitFor("refused: more than 1 connections from 10.1.2.3")) << log.text();
    TestClient other(server.port());
    ASSERT_TRUE(other.send(fromIpv4(10, 1, 2, 4)));
    EXPECT_EQ(other.titleList(), "[reqimgtitle]") << "another address, through the same peer";
    // Without a header the first bytes are a protocol tag. The reader marks these bad, and the
    // server refuses the connection.
    TestClient direct(server.port());
    ASSERT_TRUE(direct.send("[reqimgtitle]"));
    EXPECT_TRUE(direct.closedByServer(5s)) << "a connection without the header";
    EXPECT_TRUE(log.waitFor("refused: no PROXY protocol v2 header")) << log.text();
}

// HAProxy in front of the server program, as server/deploy/haproxy.cfg sets it up: each client
// address has its own share, and the health check (with its own header) keeps the server in.
TEST(ProxyHeader, BehindHaproxyEachClientHasItsOwnShare) {
    // Without HAProxy the test is skipped on a developer machine, but it fails when the CI
    // variable is set.
    if (!std::filesystem::exists("/usr/sbin/haproxy")) {
        ASSERT_EQ(std::getenv("CI"), nullptr) << "haproxy is not installed";
        GTEST_SKIP() << "haproxy is not installed (scripts/install-deps.sh)";
    }
    ScratchFolder folder("zanvik-proxy");
    // A limit of one per address makes a second connection from the same client visible through
    // HAProxy.
    ServerProcess server({"--data", folder.path().string(), "--proxy-protocol",
                          "--max-connections-per-address", "1"},
                         folder.path() / "server.log");
    const auto serverPort = server.port();
    ASSERT_NE(serverPort, 0) << server.log();
    const auto port = zanvik::testing::LoopbackListener::unusedPort();
    {
        // The config is written in its own block so the file is closed and flushed before HAProxy
        // reads it. check-send-proxy puts a header on the health checks too; without it the server
        // would refuse every check and keep itself out. With rise 1, one good check every 200 ms
        // brings the server in.
        std::ofstream config(folder.path() / "haproxy.cfg");
        config << "defaults\n    mode tcp\n    timeout client 60s\n    timeout server 60s\n"
                  "    timeout connect 2s\n    timeout check 2s\n"
                  "frontend zanvik\n    bind 127.0.0.1:"
               << port
               << "\n    default_backend servers\n"
                  "backend servers\n    option tcp-check\n    tcp-check connect default\n"
                  "    tcp-check send \"[reqimgtitle]\"\n"
                  "    tcp-check expect string \"[reqimgtitle]\"\n"
                  "    server one 127.0.0.1:"
               << serverPort << " check inter 200ms fall 3 rise 1 send-proxy-v2 check-send-proxy\n";
    }
    // -db keeps HAProxy in the foreground as this child process, so its output lands in the log
    // and the destructor's kill reaches it.
    ChildProcess haproxy("/usr/sbin/haproxy", {"-db", "-f", (folder.path() / "haproxy.cfg")},
                         folder.path() / "haproxy.log");
    const auto through = static_cast<std::uint16_t>(port);
    // Served through HAProxy once it listens and counts the server up. Not from 127.0.0.1: that
    // is where HAProxy's health checks come from, and the server allows one connection each.
    bool served = false;
    for (int polls = 0; polls < 200 && !served; ++polls) {
        served = TestClient(through, "127.0.0.9").titleList() == "[reqimgtitle]";
        if (!served) {
            std::this_thread::sleep_for(50ms);
        }
    }
    ASSERT_TRUE(served) << server.log() << haproxy.log();
    TestClient first(through, "127.0.0.5");
    EXPECT_EQ(first.titleList(), "[reqimgtitle]") << server.log() << haproxy.log();
    TestClient second(through, "127.0.0.5");
    // HAProxy may pass the server's close on to the client or leave the connection open with no
    // answer, so either outcome counts as refused.
    EXPECT_TRUE(second.closedByServer(5s) || second.titleList().empty())
        << "a second connection of 127.0.0.5";
    TestClient other(through, "127.0.0.6");
    EXPECT_EQ(other.titleList(), "[reqimgtitle]") << "127.0.0.6 has a share of its own\n"
                                                  << server.log() << haproxy.log();
    EXPECT_NE(server.log().find("client address 127.0.0.5"), std::string::npos) << server.log();
    EXPECT_NE(server.log().find("refused: more than 1 connections from 127.0.0.5"),
              std::string::npos)
        << server.log();
}

// The shipped configuration is one HAProxy takes.
TEST(ProxyHeader, TheShippedHaproxyConfigurationIsValid) {
    if (!std::filesystem::exists("/usr/sbin/haproxy")) {
        ASSERT_EQ(std::getenv("CI"), nullptr) << "haproxy is not installed";
        GTEST_SKIP() << "haproxy is not installed (scripts/install-deps.sh)";
    }
    ScratchFolder folder("zanvik-proxy");
    // -c only validates the configuration and exits, with status 0 when it is valid.
    ChildProcess check("/usr/sbin/haproxy", {"-c", "-f", ZANVIK_SHIPPED_HAPROXY_CONFIG},
                       folder.path() / "check.log");
    const int status = check.waitForExit(20000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << check.log();
}

} // namespace
} // namespace zanvik::server::testing
