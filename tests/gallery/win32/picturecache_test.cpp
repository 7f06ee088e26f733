// The gallery's picture cache where the file system ignores letter case: titles that differ only
// in case ("Cat", "cat") never see each other's picture.
#include "foundation/services/files.h"
#include "foundation/services/folders.h"
#include "foundation/values/operations.h"
#include "gallery/picturecache.h"
#include "tests/support/byteview.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace zanvik {
namespace {

// The cache folder is "images" beside this test program (the build makes it). The cases run side
// by side, so each uses titles of its own, whose files it removes before and after.
class CacheFilesOf {
public:
    explicit CacheFilesOf(std::initializer_list<const char*> titles) : titles_(titles) { remove(); }
    ~CacheFilesOf() { remove(); }
    CacheFilesOf(const CacheFilesOf&) = delete;
    CacheFilesOf& operator=(const CacheFilesOf&) = delete;

private:
    void remove() const {
        for (const char* title : titles_) {
            if (const auto path = gallery::cachePath(Text(title))) {
                deleteFile(*path);
            }
        }
    }
    std::vector<const char*> titles_;
};

TEST(CaseBlindCache, ATitleReadsOnlyTheFileOfItsOwnSpelling) {
    const CacheFilesOf files{"Cat", "cat", "CAT"};
    const ByteBuffer catPicture(testing::bytesOf("picture of Cat"));
    ASSERT_TRUE(gallery::writeCachedPicture(Text("Cat"), catPicture));
    EXPECT_EQ(gallery::readCachedPicture(Text("Cat")), catPicture);
    EXPECT_TRUE(gallery::readCachedPicture(Text("cat")).empty());
    EXPECT_TRUE(gallery::readCachedPicture(Text("CAT")).empty());
}

TEST(CaseBlindCache, ATitleNeverWritesOverTheFileOfAnotherSpelling) {
    const CacheFilesOf files{"Dog", "dog"};
    const ByteBuffer dogPicture(testing::bytesOf("picture of Dog"));
    ASSERT_TRUE(gallery::writeCachedPicture(Text("Dog"), dogPicture));
    EXPECT_FALSE(gallery::writeCachedPicture(Text("dog"), ByteBuffer(testing::bytesOf("other"))));
    EXPECT_EQ(gallery::readCachedPicture(Text("Dog")), dogPicture);
    // The same spelling replaces its own file.
    const ByteBuffer newer(testing::bytesOf("newer picture of Dog"));
    EXPECT_TRUE(gallery::writeCachedPicture(Text("Dog"), newer));
    EXPECT_EQ(gallery::readCachedPicture(Text("Dog")), newer);
}

} // namespace
} // namespace zanvik
