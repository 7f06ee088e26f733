// The SERVER_ADDRESS setting: the settings file's format, where it is found, which names may be
// looked up, the bounded lookup, and a server on another loopback address reached through it.
// No case causes a DNS query: addresses are literal, "localhost" comes from the hosts file, and
// every other name is malformed and refused before any lookup.
#include "link/connecttoserver.h"
#include "link/hostname.h"
#include "link/imageserverlink.h"
#include "link/namelookup.h"
#include "link/serveraddress.h"
#include "link/serversetting.h"
#include "link/settingsfile.h"
#include "protocol/protocolconstants.h"
#include "tests/link/settingsfolder.h"
#include "tests/support/loopbacklistener.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace zanvik {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::LoopbackListener;
using testing::SettingsFolder;

// value is nullopt when the key is not found at all, which differs from a found key with an empty
// value.
struct FileCase {
    const char* name;
    std::string text;
    std::optional<std::string> value;
};

TEST(SettingsFile, FindsTheKeysValue) {
    // Spaces, tabs and a CR around key and value are trimmed, and a line whose first non-blank is
    // # is ignored. The key must match exactly, including case, and the last matching line wins.
    // Only the first = splits, and inner spaces and zero bytes stay in the value. A byte order
    // mark is skipped only at the very start of the text.
    const FileCase cases[] = {
        {"spaces", "server = 10.0.0.7\n", "10.0.0.7"},
        {"noSpaces", "server=host.example", "host.example"},
        {"tabsAndCrLf", "\tserver\t=\t127.0.0.2 \r\n", "127.0.0.2"},
        {"comment", "# server = 1.1.1.1\nserver = 127.0.0.3\n", "127.0.0.3"},
        {"commentOnly", "  # server = 1.1.1.1\n", std::nullopt},
        {"unknownKeysIgnored", "colour = red\nservers = x\nserver = a\nport = 1\n", "a"},
        {"lastLineCounts", "server = a\nserver = b\n", "b"},
        {"emptyValue", "server =\n", ""},
        {"noEquals", "server 127.0.0.1\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"valueKeepsInnerSpaces", "server = bad host\n", "bad host"},
        {"equalsInValue", "server = a=b\n", "a=b"},
        {"caseMatters", "Server = a\n", std::nullopt},
        {"utf8Value", "server = 服务器\n", "服务器"},
        {"byteOrderMarkFirst", "\xEF\xBB\xBFserver = 127.0.0.4\r\n", "127.0.0.4"},
        {"byteOrderMarkOnlyAtTheStart", "a = 1\n\xEF\xBB\xBFserver = x\n", std::nullopt},
        {"zeroByte", "server = 127.0.0.1\0x\n"s, "127.0.0.1\0x"s},
    };
    for (const FileCase& c : cases) {
        EXPECT_EQ(link::settingValue(c.text, "server"), c.value) << c.name;
    }
}

struct SettingCase {
    const char* name;
    std::optional<std::string> file; // none: no file at all
    std::string address;
};

// A missing file, missing key or blank value gives protocol::SERVER_ADDRESS. Any other value is
// returned as it stands, even one that names no host, except that a value holding a zero byte
// gives empty text.
TEST(ServerAddressSetting, ComesFromTheUsersFileOrTheBuildDefault) {
    const std::string fallback(protocol::SERVER_ADDRESS);
    const SettingCase cases[] = {
        {"noFile", std::nullopt, fallback},
        {"noKey", "other = 1\n", fallback},
        {"emptyValue", "server = \n", fallback},
        {"address", "server = 127.0.0.2\n", "127.0.0.2"},
        {"name", "server = localhost\n", "localhost"},
        {"garbageAsItStands", "server = not a host!\n", "not a host!"},
        {"zeroByteGivesNothingUsable", "server = 127.0.0.1\0.evil\n"s, ""},
    };
    for (const SettingCase& c : cases) {
        // Each row gets a new folder, removed at the end of the iteration, so no row sees a file
        // written by another.
        const SettingsFolder folder;
        if (c.file) {
            folder.writeSettings(*c.file);
        }
        EXPECT_EQ(link::serverAddressSetting(), Text(c.address)) << c.name;
    }
}

// The value is not kept between calls: the next call sees a rewritten file.
TEST(ServerAddressSetting, IsReadAtEveryCall) {
    const SettingsFolder folder;
    folder.writeSettings("server = 127.0.0.2\n");
    EXPECT_EQ(link::serverAddressSetting(), Text("127.0.0.2"));
    folder.writeSettings("server = 127.0.0.3\n");
    EXPECT_EQ(link::serverAddressSetting(), Text("127.0.0.3"));
}

TEST(ServerAddressSetting, AnOverlongFileIsReadOnlyAsFarAsItsLimit) {
    const SettingsFolder folder;
    // The first maxSettingsFileBytes bytes are all #, so the server line lies past the limit and
    // the fallback is returned.
    folder.writeSettings(std::string(link::maxSettingsFileBytes, '#') + "\nserver = 127.0.0.9\n");
    EXPECT_EQ(link::serverAddressSetting(), Text(protocol::SERVER_ADDRESS));
}

struct NameCase {
    const char* name;
    std::string host;
    bool lookupable;
};

// Accepted rows use letters, digits, hyphens and dots, with labels of up to 63 characters and at
// most one trailing dot. Refused rows include empty labels, a 64-character label, a 300-character
// name, digit-and-dot strings such as 1.2.3 or a bare number, a port, a slash, non-ASCII text,
// IPv6 and a newline.
TEST(HostName, OnlyWellFormedNamesReachTheResolver) {
    const NameCase cases[] = {
        {"localhost", "localhost", true},
        {"dotted", "images.example.org", true},
        {"trailingDot", "images.example.org.", true},
        {"hyphenDigits", "srv-01.lan", true},
        {"longestLabel", std::string(63, 'a') + ".lan", true},
        {"empty", "", false},
        {"space", "not a host!", false},
        {"labelTooLong", std::string(64, 'a') + ".lan", false},
        {"nameTooLong", std::string(300, 'a'), false},
        {"emptyLabel", "a..b", false},
        {"leadingDot", ".lan", false},
        {"onlyDot", ".", false},
        {"twoTrailingDots", "lan..", false},
        {"badDottedAddress", "999.1.1.1", false},
        {"threeNumbers", "1.2.3", false},
        {"fiveNumbers", "127.0.0.1.5", false},
        {"number", "2130706433", false},
        {"hostAndPort", "localhost:11342", false},
        {"slash", "a/b", false},
        {"utf8", "服务器", false},
        {"ipv6", "::1", false},
        {"newline", "lan\nx", false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(link::isLookupableHostName(c.host), c.lookupable) << c.name;
    }
}

// The resolver is passed in, so no real lookup happens; lookUpWithin hands back the resolver's
// answer, whether an address or nothing.
TEST(NameLookup, GivesTheResolversAnswer) {
    in_addr expected{};
    ASSERT_EQ(::inet_pton(AF_INET, "127.0.0.5", &expected), 1);
    const auto found = link::lookUpWithin(
        "any", 2s, [&expected](const std::string&) { return std::optional<in_addr>(expected); });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->s_addr, expected.s_addr);
    EXPECT_FALSE(
        link::lookUpWithin("any", 2s, [](const std::string&) { return std::optional<in_addr>(); }));
}

// The threads of this process now.
std::size_t threadCount() {
    // One entry per thread; gives 0 if the folder cannot be read.
    std::error_code error;
    const std::filesystem::directory_iterator tasks("/proc/self/task", error);
    return error ? 0 : static_cast<std::size_t>(std::distance(tasks, {}));
}

// The resolver sleeps 1500ms against a 200ms limit. lookUpWithin must return empty after at least
// 200ms and before 1000ms, leaving the resolver's thread to end by itself.
TEST(NameLookup, ABlockedResolverIsGivenUpAfterTheLimit) {
    const std::size_t threadsBefore = threadCount();
    // Atomic because the abandoned resolver thread writes it while this thread reads it.
    std::atomic<bool> resolverEnded = false;
    const auto started = std::chrono::steady_clock::now();
    const auto found = link::lookUpWithin("any", 200ms, [&resolverEnded](const std::string&) {
        std::this_thread::sleep_for(1500ms); // a resolver that does not answer in time
        resolverEnded = true;
        in_addr late{};
        // The late answer is a usable loopback address, so an empty result can only come from the
        // limit.
        late.s_addr = htonl(INADDR_LOOPBACK);
        return std::optional<in_addr>(late);
    });
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(found) << "a late answer is dropped";
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 1000ms);
    // The abandoned thread finishes by itself; wait until it has ended, so within this test.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits up to 5s for the thread count to fall back, so the abandoned thread does not outlive
    // this test.
    while (threadCount() > threadsBefore && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(resolverEnded);
    EXPECT_EQ(threadCount(), threadsBefore) << "the resolver's thread did not end";
}

// These cases run in a network of their own (zanvik_test WORLD): the program's port is free.
TEST(ConnectToServer, ReachesTheServerTheSettingNames) {
    LoopbackListener server(16, protocol::SERVER_PORT, "127.0.0.2");
    ASSERT_NE(server.port(), 0) << "cannot listen on 127.0.0.2:" << protocol::SERVER_PORT;
    const SettingsFolder folder;
    folder.writeSettings("# the group's server\nserver = 127.0.0.2\n");
    ImageServerLink link;
    ASSERT_TRUE(protocol::connectToServer(link));
    EXPECT_TRUE(server.accept(2s).valid());

    // The setting is read again at the next connect: a dead address now fails at once.
    folder.writeSettings("server = 127.0.0.3\n");
    EXPECT_FALSE(protocol::connectToServer(link));
    // The failed connect leaves the link without its earlier connection, so sends fail.
    EXPECT_FALSE(link.sendBytes(ByteBuffer::fromString("x")));
}

TEST(ConnectToServer, AValueThatCannotBeUsedFailsAtOnce) {
    // The setting returns each of these values as it stands, but connecting refuses them before
    // any lookup; the 500ms bound shows that no lookup wait happened.
    const std::string values[] = {
        "not a host!", std::string(300, 'a'),         "999.1.1.1", "a..b", "127.0.0.2:11342",
        "服务器",      std::string(64, 'b') + ".lan",
    };
    for (const std::string& value : values) {
        const SettingsFolder folder;
        folder.writeSettings("server = " + value + "\n");
        ImageServerLink link;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(protocol::connectToServer(link)) << value;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms) << value;
        EXPECT_FALSE(link.sendBytes(ByteBuffer::fromString("x"))) << value;
    }
}

} // namespace
} // namespace zanvik
