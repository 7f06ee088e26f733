/*
 * Cases for the folder-backed PictureStore, each on a fresh ScratchFolder: the whole title list
 * and its cut to maxTitleListBytes, titles taken by storing or by retiring, the seeded mark kept
 * across reopening, and the error for a folder that cannot be used.
 */
#include "server/limits.h"
#include "server/picturestore.h"
#include "server/titlelist.h"
#include "serverfixture.h"
#include "tests/support/byteview.h"

#include <gtest/gtest.h>

namespace zanvik::server::testing {
namespace {

using ::zanvik::testing::bytesOf;

// The store lists every title; the tagged protocol's reply is cut from it at a title's end so
// that it stays within one arrival.
TEST(PictureStore, TaggedTitleListIsCutAtATitleEnd) {
    ScratchFolder folder;
    PictureStore store(folder.path().string());
    ASSERT_EQ(store.error(), "");
    std::vector<std::string> titles;
    for (int i = 0; i < 300; ++i) { // 300 titles of about 120 bytes: more than the cap
        titles.push_back(std::to_string(1000 + i) + std::string(116, 'x'));
        ASSERT_EQ(store.store(titles.back(), bytesOf("picture")),
                  PictureCatalog::StoreResult::stored);
    }
    const std::string whole = *store.titleListMessage();
    // 13 bytes of "[reqimgtitle]", then 300 titles of 120 bytes, each with a comma (121), less the
    // comma after the last.
    EXPECT_EQ(whole.size(), 13 + 300 * 121 - 1) << "every title";
    const std::string list(titleListWithin(whole, maxTitleListBytes));
    EXPECT_LE(list.size(), maxTitleListBytes);
    // One more title would need 121 bytes, so a cut leaving that much unused would have dropped a
    // title that fits.
    EXPECT_GT(list.size(), maxTitleListBytes - 121) << "as many titles as fit";
    // rfind at position 0 tests for a prefix: the newest titles, 1299 then 1298, lead the list.
    EXPECT_EQ(list.rfind("[reqimgtitle]" + titles[299] + "," + titles[298] + ",", 0), 0u);
    const std::string last = list.substr(list.rfind(',') + 1);
    EXPECT_EQ(last.size(), 120u) << "the last title is whole";
    EXPECT_NE(list.back(), ',');
}

TEST(PictureStore, StoredAndRetiredTitlesAreTaken) {
    ScratchFolder folder;
    PictureStore store(folder.path().string());
    EXPECT_FALSE(store.titleTaken("a"));
    ASSERT_EQ(store.store("a", bytesOf("1")), PictureCatalog::StoreResult::stored);
    EXPECT_EQ(store.store("a", bytesOf("2")), PictureCatalog::StoreResult::titleTaken);
    EXPECT_EQ(*store.picture("a").bytes, std::vector<std::uint8_t>{'1'});
    // Retiring a title that was never stored still takes it, yet no picture comes back for it.
    store.retire("b");
    EXPECT_TRUE(store.titleTaken("b"));
    EXPECT_EQ(store.store("b", bytesOf("3")), PictureCatalog::StoreResult::titleTaken);
    EXPECT_EQ(store.picture("b").bytes, nullptr);
}

TEST(PictureStore, SeedsOnlyOnTheFirstStart) {
    ScratchFolder folder;
    {
        PictureStore store(folder.path().string());
        EXPECT_TRUE(store.needsSeeding());
        store.markSeeded();
        EXPECT_FALSE(store.needsSeeding());
    }
    PictureStore reopened(folder.path().string());
    // The seeded mark lives in the folder, so a new store object on it sees it.
    EXPECT_FALSE(reopened.needsSeeding()) << "an emptied store stays empty";
}

TEST(PictureStore, ReportsAFolderItCannotUse) {
    PictureStore store("/nonexistent-folder/for-sure");
    EXPECT_NE(store.error(), "");
}

} // namespace
} // namespace zanvik::server::testing
