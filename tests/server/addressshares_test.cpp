// The table of what the connections of one server share, counted per client address.
#include "server/addressshares.h"

#include <gtest/gtest.h>

namespace zanvik::server {
namespace {

// Nothing: granted; otherwise why not.
bool granted(const std::optional<std::string>& why) {
    // The share calls return no value when they grant and a reason text when they refuse, so an
    // empty optional means granted.
    return !why.has_value();
}

PictureBytes pictureOf(std::size_t size) {
    // Every byte is 7, because these tests look only at a picture's size and at which copy comes
    // back.
    return std::make_shared<const std::vector<std::uint8_t>>(size, std::uint8_t{7});
}

// Downloads of one picture share one copy and count it once in all, once per download for their
// address; a download that would pass either limit is refused, and each hold gives its part back.
TEST(AddressShares, DownloadsShareOneCopyWithinTheirLimits) {
    Limits limits;
    limits.maxDownloadBytesHeld = 3000;
    limits.maxDownloadBytesHeldPerAddress = 2500;
    const auto shares = std::make_shared<AddressShares>(limits);
    std::string why;
    auto first = shares->holdDownload("a", "cat", pictureOf(1000), why);
    auto second = shares->holdDownload("b", "cat", pictureOf(1000), why); // another copy offered
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first.get(), second.get()) << "the second download serves the first one's copy";
    // Two downloads of "cat" are held, yet the total counts its 1000 bytes once.
    EXPECT_EQ(shares->downloadBytesHeld(), 1000u);
    auto again = shares->holdDownload("a", "cat", pictureOf(1000), why);
    ASSERT_NE(again, nullptr) << why;
    // a now holds "cat" twice, 2000 bytes for its address, and "dog" would bring it to 3000.
    EXPECT_EQ(shares->holdDownload("a", "dog", pictureOf(1000), why), nullptr)
        << "a holds 2000 of its 2500 already";
    EXPECT_NE(why.find("from a"), std::string::npos) << why;
    // Distinct bytes become 1000 + 1500 = 2500, within 3000, and c holds 1500 of its 2500.
    auto other = shares->holdDownload("c", "dog", pictureOf(1500), why);
    ASSERT_NE(other, nullptr) << why;
    // This would make 2500 + 600 = 3100 distinct bytes; c alone would hold 2100, under its own
    // limit, so only the total refuses.
    EXPECT_EQ(shares->holdDownload("c", "eel", pictureOf(600), why), nullptr)
        << "2500 distinct bytes held, 3000 in all";
    EXPECT_NE(why.find("all downloads"), std::string::npos) << why;
    first.reset();
    second.reset();
    EXPECT_EQ(shares->downloadBytesHeld(), 2500u) << "\"cat\" is still held once";
    again.reset();
    other.reset();
    EXPECT_EQ(shares->downloadBytesHeld(), 0u);
    EXPECT_EQ(shares->addressesKnown(), 0u) << "nothing held, no rate in use: forgotten";
}

TEST(AddressShares, UploadsChecksAndRatesPerAddress) {
    Limits limits;
    limits.maxUploadBytesInProgress = 1000;
    limits.maxUploadBytesInProgressPerAddress = 600;
    limits.maxChecksWaiting = 2;
    limits.maxChecksWaitingPerAddress = 1;
    limits.maxStoredPerAddressPerHour = 1;
    limits.maxRetiresPerAddressPerHour = 1;
    AddressShares shares(limits);
    EXPECT_TRUE(granted(shares.growUpload("a", 0, 500)));
    EXPECT_FALSE(granted(shares.growUpload("a", 0, 200))) << "500 + 200 pass a's 600";
    EXPECT_TRUE(granted(shares.growUpload("b", 0, 500))) << "b has a share of its own";
    // a's 500 and b's 500 fill the 1000 in all, so c is refused though it holds nothing yet.
    EXPECT_FALSE(granted(shares.growUpload("c", 0, 100))) << "1000 in all";
    shares.giveBackUpload("b", 500);
    EXPECT_TRUE(granted(shares.growUpload("c", 0, 100)));
    // This is a's 500 plus c's 100, since b's part was given back.
    EXPECT_EQ(shares.uploadBytes(), 600u);

    EXPECT_TRUE(granted(shares.beginCheck("a")));
    EXPECT_FALSE(granted(shares.beginCheck("a")));
    EXPECT_TRUE(granted(shares.beginCheck("b")));
    // a and b hold the two checks allowed in all.
    EXPECT_FALSE(granted(shares.beginCheck("c")));
    // Ending a's check frees both its per-address slot and one slot of the total.
    shares.endCheck("a");
    EXPECT_TRUE(granted(shares.beginCheck("a")));

    const auto now = AddressShares::Clock::now();
    EXPECT_TRUE(granted(shares.storeRefusal("a", 10, now)));
    // storeRefusal only asks; noteStored is what counts a store against a's one per hour.
    shares.noteStored("a", 10, now);
    EXPECT_FALSE(granted(shares.storeRefusal("a", 10, now + std::chrono::minutes(59))));
    EXPECT_TRUE(granted(shares.storeRefusal("b", 10, now)));
    EXPECT_TRUE(granted(shares.storeRefusal("a", 10, now + std::chrono::minutes(61))))
        << "a new hour";
    EXPECT_TRUE(shares.takeRetire("a", now));
    // takeRetire counts as it grants, so a second retire in the same hour fails.
    EXPECT_FALSE(shares.takeRetire("a", now));
    EXPECT_TRUE(shares.takeRetire("b", now));
}

} // namespace
} // namespace zanvik::server
