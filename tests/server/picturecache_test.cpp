#include "server/picturecache.h"

#include <gtest/gtest.h>

namespace zanvik::server {
namespace {

PictureBytes bytesOfSize(std::size_t size) {
    return std::make_shared<const std::vector<std::uint8_t>>(size, 'p');
}

// The budget holds: the least recently used picture goes first, a picture above a quarter of
// the budget is never kept, and a used picture survives the eviction of an older unused one.
TEST(PictureCache, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed) {
    PictureCache cache(1000);
    const auto a = bytesOfSize(250);
    cache.keep("a", a);
    cache.keep("b", bytesOfSize(250));
    cache.keep("c", bytesOfSize(250));
    cache.keep("d", bytesOfSize(250));
    EXPECT_EQ(cache.heldBytes(), 1000u);
    EXPECT_EQ(cache.find("a"), a) << "the very object is shared, not copied";
    cache.keep("e", bytesOfSize(200)); // evicts b, the least recently used after a was used
    EXPECT_LE(cache.heldBytes(), 1000u);
    EXPECT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_NE(cache.find("e"), nullptr);

    cache.keep("big", bytesOfSize(251));
    EXPECT_EQ(cache.find("big"), nullptr) << "over a quarter of the budget";
    cache.keep("a", bytesOfSize(10));
    EXPECT_EQ(cache.find("a"), a) << "a kept title keeps its picture";
    cache.keep("null", nullptr);
    EXPECT_EQ(cache.find("null"), nullptr);

    cache.clear();
    EXPECT_EQ(cache.heldBytes(), 0u);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.find("a"), nullptr);
}

// Many small pictures: the count and the bytes stay within the budget however many come.
TEST(PictureCache, ManyKeepsNeverPassTheBudget) {
    PictureCache cache(4096);
    for (int i = 0; i < 2000; ++i) {
        cache.keep("t" + std::to_string(i), bytesOfSize(1 + static_cast<std::size_t>(i % 900)));
        ASSERT_LE(cache.heldBytes(), 4096u);
    }
    EXPECT_NE(cache.find("t1999"), nullptr) << "the newest is kept";
}

} // namespace
} // namespace zanvik::server
