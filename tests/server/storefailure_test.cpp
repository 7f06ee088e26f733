// A store that cannot answer (its database went away) makes the session close the connection:
// never an empty title list, never "[/nextimgdata]" for a picture it may well hold, never a
// retired title, and never an upload reported stored that the store did not keep.
#include "server/memorycatalog.h"
#include "server/session.h"
#include "tests/server/testpictures.h"
#include "tests/support/byteview.h"

#include <gtest/gtest.h>

namespace zanvik::server {
namespace {

// Answers from the memory catalog until it is told to fail, then fails everything.
class FlakyCatalog final : public PictureCatalog {
public:
    bool failing = false;
    int retired = 0;
    MemoryCatalog inner;

    std::shared_ptr<const std::string> titleListMessage() override {
        return failing ? nullptr : inner.titleListMessage();
    }
    Lookup picture(std::string_view title) override {
        return failing ? Lookup{nullptr, true} : inner.picture(title);
    }
    bool titleTaken(std::string_view title) override { return failing || inner.titleTaken(title); }
    StoreResult store(std::string_view title, std::span<const std::uint8_t> bytes) override {
        return failing ? StoreResult::failed : inner.store(title, bytes);
    }
    StoredTitle storeUnderFreeTitle(std::string_view title, std::span<const std::uint8_t> bytes,
                                    std::size_t maxTitleBytes) override {
        return failing ? std::nullopt : inner.storeUnderFreeTitle(title, bytes, maxTitleBytes);
    }
    void retire(std::string_view title) override {
        ++retired;
        inner.retire(title);
    }
    std::optional<std::vector<Entry>> entries() override { return inner.entries(); }
    bool remove(std::string_view title) override { return inner.remove(title); }
    bool forEachPicture(const std::function<bool(std::string_view, std::span<const std::uint8_t>)>&
                            visit) override {
        return inner.forEachPicture(visit);
    }
    bool needsSeeding() override { return false; }
    void markSeeded() override {}
};

using ::zanvik::testing::bytesOf;

TEST(StoreFailure, EveryMessageThatNeedsTheStoreClosesTheConnection) {
    const std::string_view messages[] = {"[reqimgtitle]", "[reqimgdata]pic", "[reqimgdata]other"};
    for (const auto message : messages) {
        FlakyCatalog catalog;
        ASSERT_EQ(catalog.inner.store("pic", bytesOf("bytes")),
                  PictureCatalog::StoreResult::stored);
        const Limits limits;
        Session session(catalog, limits);
        catalog.failing = true;
        const auto out = session.consume(bytesOf(message));
        EXPECT_TRUE(out.refusal.has_value()) << message;
        EXPECT_TRUE(out.replies.empty()) << message << ": answered " << out.replies.front().text;
        EXPECT_EQ(catalog.retired, 0) << message << ": a title retired on a failure";
    }
}

// An upload title needs no store (every title is taken, suffixed if need be); the store at the
// end of the upload does, and its failure closes the connection rather than pass for success.
TEST(StoreFailure, AnUploadWhoseStoreFailsIsRefused) {
    FlakyCatalog catalog;
    const Limits limits;
    Session session(catalog, limits);
    catalog.failing = true;
    ASSERT_TRUE(session.consume(bytesOf("[title]new")).waitForTitle);
    ASSERT_FALSE(session.titleWaitOver().refusal);
    ASSERT_FALSE(session.consume(bytesOf("[img]")).refusal);
    const std::string picture = testing::jpegOfSize(1200);
    ASSERT_FALSE(session.consume(bytesOf(picture)).refusal);
    auto out = session.consume(bytesOf("[/img]"));
    ASSERT_TRUE(out.pictureToCheck);
    out = session.checkFinished(std::nullopt);
    EXPECT_TRUE(out.refusal.has_value());
}

} // namespace
} // namespace zanvik::server
