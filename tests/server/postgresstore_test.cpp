// The store's contract, run on both stores (SQLite and PostgreSQL), then what only the shared
// database must do: several instances on one database, racing, and the database going away.
#include "localpostgres.h"
#include "server/admincommands.h"
#include "server/freetitle.h"
#include "server/limits.h"
#include "server/picturestore.h"
#include "server/postgresstore.h"
#include "server/storeopening.h"
#include "serverfixture.h"
#include "testpictures.h"
#include "tests/support/byteview.h"
#include "tests/support/filecontents.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>

namespace zanvik::server::testing {
namespace {

using namespace std::chrono_literals;

using ::zanvik::testing::bytesOf;

std::string textOf(const PictureBytes& bytes) {
    return bytes == nullptr ? "<none>" : std::string(bytes->begin(), bytes->end());
}

enum class Kind { sqlite, postgres };

// One store of the kind under test; `another()` opens a second handle on the same pictures,
// as a second server instance (or an admin command) would.
class StoreContract : public ::testing::TestWithParam<Kind> {
protected:
    // For postgres, ZANVIK_REQUIRE_POSTGRES returns from SetUp with a skip (a failure under CI)
    // when no cluster can start, so the body never runs on a null store_; otherwise each case gets
    // a database of its own in the run's cluster.
    void SetUp() override {
        if (GetParam() == Kind::postgres) {
            ZANVIK_REQUIRE_POSTGRES(postgres);
            conninfo_ = postgres->freshDatabase();
        }
        store_ = another();
    }
    // Opens a further, independent handle on the same data (the same connection string, or the
    // same scratch folder for SQLite), which the cases use as a second server instance.
    std::unique_ptr<PictureCatalog> another() {
        if (GetParam() == Kind::postgres) {
            auto store = std::make_unique<PostgresStore>(conninfo_);
            EXPECT_EQ(store->error(), "");
            return store;
        }
        auto store = std::make_unique<PictureStore>(folder_.path().string());
        EXPECT_EQ(store->error(), "");
        return store;
    }
    PictureCatalog& store() { return *store_; }

    // Used only by the SQLite kind; conninfo_ stays empty for it, and folder_ goes unused by the
    // postgres kind.
    ScratchFolder folder_;
    std::string conninfo_;
    std::unique_ptr<PictureCatalog> store_;
};

TEST_P(StoreContract, StoresListsServesRetiresAndRemoves) {
    EXPECT_EQ(*store().titleListMessage(), "[reqimgtitle]");
    ASSERT_EQ(store().store("a", bytesOf("1")), PictureCatalog::StoreResult::stored);
    ASSERT_EQ(store().store("b", bytesOf(std::string("2\0two", 5))),
              PictureCatalog::StoreResult::stored);
    // A second store under a held title is refused; the first picture stays.
    EXPECT_EQ(store().store("a", bytesOf("x")), PictureCatalog::StoreResult::titleTaken);
    EXPECT_EQ(*store().titleListMessage(), "[reqimgtitle]b,a") << "newest first";
    // The picture holds a zero byte in its middle, so the store must keep binary bytes whole
    // instead of stopping there.
    EXPECT_EQ(textOf(store().picture("b").bytes), std::string("2\0two", 5)) << "zero bytes kept";
    const auto missing = store().picture("c");
    EXPECT_EQ(missing.bytes, nullptr);
    EXPECT_FALSE(missing.failed) << "a title not held is not a failure";

    // Retiring takes a title that holds no picture: later stores of it are refused.
    store().retire("c");
    EXPECT_TRUE(store().titleTaken("c"));
    EXPECT_EQ(store().store("c", bytesOf("3")), PictureCatalog::StoreResult::titleTaken);
    EXPECT_EQ(*store().titleListMessage(), "[reqimgtitle]b,a") << "a retired title is not listed";

    // remove answers true only when a picture was actually deleted; the title then stays taken, as
    // if retired.
    EXPECT_TRUE(store().remove("a"));
    EXPECT_FALSE(store().remove("a")) << "already gone";
    EXPECT_FALSE(store().remove("c")) << "retired, never stored";
    EXPECT_TRUE(store().titleTaken("a")) << "a removed title is retired";
    EXPECT_EQ(store().picture("a").bytes, nullptr);
    EXPECT_EQ(*store().titleListMessage(), "[reqimgtitle]b");
    const auto entries = store().entries();
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].title, "b");
    // size is the stored picture's byte count: "2\0two" is five bytes.
    EXPECT_EQ((*entries)[0].size, 5);
}

TEST_P(StoreContract, TitleListHoldsEveryTitleNewestFirst) {
    std::vector<std::string> titles;
    for (int i = 0; i < 300; ++i) { // 300 titles of 120 bytes: more than one tagged reply holds
        titles.push_back(std::to_string(1000 + i) + std::string(116, 'x'));
        ASSERT_EQ(store().store(titles.back(), bytesOf("p")), PictureCatalog::StoreResult::stored);
    }
    std::string expected = "[reqimgtitle]";
    for (int i = 299; i >= 0; --i) {
        // Newest first, with commas only between titles: none after titles[0], the last.
        expected += titles[static_cast<std::size_t>(i)] + (i == 0 ? "" : ",");
    }
    EXPECT_EQ(*store().titleListMessage(), expected);
}

// A taken or retired title moves on to the first free suffix, cut to fit the title limit.
TEST_P(StoreContract, StoresUnderTheFirstFreeTitle) {
    struct Step {
        std::string title;
        std::size_t maxBytes;
        std::string expected;
    };
    // "r" is retired and "t(3)" held by a plain store, so the steps show the search skipping both
    // kinds of taken title.
    store().retire("r");
    ASSERT_EQ(store().store("t(3)", bytesOf("taken by hand")), PictureCatalog::StoreResult::stored);
    const std::string cat = "\xc3\xa8"; // 猫
    // Each step sees the titles earlier steps took: "t" goes to t(2), then skips the hand-stored
    // t(3) to t(4); numbering starts at 2. With a 4-byte limit "abcd" keeps one byte before "(2)";
    // the doubled cat fills 4 bytes, and beside "(2)" the one byte left cannot hold a whole cat,
    // so it is dropped, not split; "a" + cat is 3 bytes, so with "(2)" it fits 6 exactly.
    const Step steps[] = {
        {"t", 120, "t"},       {"t", 120, "t(2)"},        {"t", 120, "t(4)"},
        {"t", 120, "t(5)"},    {"r", 120, "r(2)"},        {"abcd", 4, "abcd"},
        {"abcd", 4, "a(2)"},   {"abcd", 4, "a(3)"},       {cat + cat, 4, cat + cat},
        {cat + cat, 4, "(2)"}, {"a" + cat, 6, "a" + cat}, {"a" + cat, 6, "a" + cat + "(2)"},
    };
    for (const auto& step : steps) {
        const std::string picture = "picture of " + step.expected;
        // storeUnderFreeTitle returns the title it used, which must then serve the very picture
        // stored under it.
        const auto used = store().storeUnderFreeTitle(step.title, bytesOf(picture), step.maxBytes);
        ASSERT_TRUE(used.has_value()) << step.expected;
        EXPECT_EQ(*used, step.expected);
        EXPECT_EQ(textOf(store().picture(*used).bytes), picture);
    }
    // The search never wrote over a title it skipped.
    EXPECT_EQ(textOf(store().picture("t(3)").bytes), "taken by hand");
}

// Someone asked for the title and every numbered form of it (all retired in one call): the
// picture is still stored, under the title and a random suffix.
TEST_P(StoreContract, StoresUnderARandomSuffixWhenEveryNumberedTitleIsTaken) {
    std::vector<std::string> taken;
    for (int n = 1; n <= maxTitleSuffix; ++n) {
        // Every numbered form of "busy" up to maxTitleSuffix, cut to 120 bytes, is retired by one
        // retireAll call.
        taken.push_back(titleCandidate("busy", n, 120));
    }
    store().retireAll(taken);
    EXPECT_TRUE(another()->titleTaken("busy(1000)")) << "retired for every handle";
    const auto stored = store().storeUnderFreeTitle("busy", bytesOf("picture"), 120);
    ASSERT_TRUE(stored.has_value());
    // A prefix check: the fallback keeps the title and adds "(#"; the size check fixes the whole
    // title at the length of busy(#12345678), 15 bytes.
    EXPECT_EQ(stored->rfind("busy(#", 0), 0u) << *stored;
    EXPECT_EQ(stored->size(), std::string("busy(#12345678)").size()) << *stored;
    EXPECT_EQ(textOf(another()->picture(*stored).bytes), "picture");
    // Retired titles are not listed, so the list holds only the fallback title.
    EXPECT_EQ(*another()->titleListMessage(), "[reqimgtitle]" + *stored);
}

TEST_P(StoreContract, SeedsOnlyOnTheFirstStart) {
    EXPECT_TRUE(store().needsSeeding());
    store().markSeeded();
    EXPECT_FALSE(store().needsSeeding());
    // The seeded mark is kept with the data, so a fresh handle sees it too.
    EXPECT_FALSE(another()->needsSeeding()) << "an emptied store stays empty";
}

TEST_P(StoreContract, ExportVisitsEveryPictureNewestFirst) {
    for (const char* title : {"one", "two", "three"}) {
        ASSERT_EQ(store().store(title, bytesOf(std::string("bytes of ") + title)),
                  PictureCatalog::StoreResult::stored);
    }
    std::vector<std::string> seen;
    // The callback returns whether to go on: true after "three", false after "two" (seen.size() is
    // then 2), so "one" is never visited, and stopping early still counts as success.
    EXPECT_TRUE(store().forEachPicture([&](std::string_view title, auto bytes) {
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "bytes of " + std::string(title));
        seen.emplace_back(title);
        return seen.size() < 2;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"three", "two"})) << "stops when asked";
}

// What one handle stores or removes, another sees at its very next answer: no cache of either
// handle may hide a change.
TEST_P(StoreContract, ChangesThroughOneHandleShowAtOnceThroughAnother) {
    auto other = another();
    ASSERT_EQ(store().store("first", bytesOf("1")), PictureCatalog::StoreResult::stored);
    EXPECT_EQ(*other->titleListMessage(), "[reqimgtitle]first");
    EXPECT_EQ(textOf(other->picture("first").bytes), "1"); // now in other's cache
    ASSERT_EQ(store().store("second", bytesOf("2")), PictureCatalog::StoreResult::stored);
    // A list cached in other must not hide the store made through the first handle.
    EXPECT_EQ(*other->titleListMessage(), "[reqimgtitle]second,first");
    ASSERT_TRUE(store().remove("first"));
    EXPECT_EQ(other->picture("first").bytes, nullptr) << "the removed picture left other's cache";
    EXPECT_EQ(*other->titleListMessage(), "[reqimgtitle]second");
}

// Handles racing to store one title, each on its own thread and connection: every picture ends
// under a title of its own, none is lost, none is overwritten.
TEST_P(StoreContract, RacingStoresOfOneTitleEndUnderDistinctTitles) {
    // 3 racers of 15 rounds: 45 stores of "same" that must end under 45 distinct titles.
    constexpr int racers = 3;
    constexpr int rounds = 15;
    std::vector<std::unique_ptr<PictureCatalog>> handles;
    for (int r = 0; r < racers; ++r) {
        handles.push_back(another());
    }
    std::vector<std::vector<std::pair<std::string, std::string>>> results(racers);
    std::vector<std::thread> threads;
    for (int r = 0; r < racers; ++r) {
        // Each thread uses only its own handle and writes only its own slot of results, so no lock
        // is needed; the joins below make the results visible.
        threads.emplace_back([&, r] {
            for (int round = 0; round < rounds; ++round) {
                const std::string picture =
                    "racer " + std::to_string(r) + " round " + std::to_string(round);
                const auto used = handles[static_cast<std::size_t>(r)]->storeUnderFreeTitle(
                    "same", bytesOf(picture), 120);
                // A failed store is recorded as an empty title, which the first check below
                // reports.
                results[static_cast<std::size_t>(r)].emplace_back(used.value_or(""), picture);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<std::string> used;
    for (const auto& racer : results) {
        for (const auto& [title, picture] : racer) {
            ASSERT_FALSE(title.empty()) << picture << " was not stored";
            EXPECT_TRUE(used.insert(title).second) << title << " given twice";
            // Read through the first handle: a picture stored by any racer must be visible to
            // every other.
            EXPECT_EQ(textOf(store().picture(title).bytes), picture) << title;
        }
    }
    EXPECT_EQ(used.size(), static_cast<std::size_t>(racers * rounds));
    EXPECT_TRUE(used.count("same"));
    // With numbering from 2, a run without gaps over 45 titles ends at same(45).
    EXPECT_TRUE(used.count("same(" + std::to_string(racers * rounds) + ")")) << "no gaps";
}

// Runs each contract case on both kinds; the name generator gives the readable suffixes /sqlite
// and /postgres.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(Kind::sqlite, Kind::postgres),
                         [](const auto& row) {
                             return row.param == Kind::sqlite ? "sqlite" : "postgres";
                         });

// While the database is away every answer is a failure, never an empty or stale answer; once
// it is back the same store object serves again within seconds, by itself.
TEST(PostgresStore, FailsCleanlyWhileTheDatabaseIsAwayAndRecoversByItself) {
    ZANVIK_REQUIRE_OWN_POSTGRES(postgres); // stopped below: no other case may lose it
    PostgresStore store(postgres->freshDatabase());
    ASSERT_EQ(store.error(), "");
    ASSERT_EQ(store.store("kept", bytesOf("k")), PictureCatalog::StoreResult::stored);
    // These calls fill the store's caches, so the checks after the stop show that cached answers
    // are not served.
    ASSERT_NE(store.titleListMessage(), nullptr); // cached now
    ASSERT_NE(store.picture("kept").bytes, nullptr);

    ASSERT_TRUE(postgres->stop());
    EXPECT_EQ(store.titleListMessage(), nullptr) << "a cached list is not served blind";
    EXPECT_TRUE(store.picture("kept").failed);
    EXPECT_TRUE(store.picture("never").failed) << "not 'unknown title'";
    EXPECT_EQ(store.store("lost?", bytesOf("l")), PictureCatalog::StoreResult::failed);
    EXPECT_FALSE(store.storeUnderFreeTitle("lost?", bytesOf("l"), 120).has_value());
    EXPECT_TRUE(store.titleTaken("free")) << "unknown counts as taken";
    EXPECT_FALSE(store.entries().has_value());

    ASSERT_TRUE(postgres->start());
    // Polls every 100 ms for up to 10 s: the store must reconnect on a later call by itself, with
    // no reopening by the test.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::shared_ptr<const std::string> list;
    while (list == nullptr && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        list = store.titleListMessage();
    }
    ASSERT_NE(list, nullptr) << "not back within 10 s";
    EXPECT_EQ(*list, "[reqimgtitle]kept");
    EXPECT_EQ(textOf(store.picture("kept").bytes), "k");
    EXPECT_EQ(store.store("after", bytesOf("a")), PictureCatalog::StoreResult::stored);
}

TEST(PostgresStore, ReportsADatabaseItCannotReachInOneLine) {
    // The run's cluster is required only so the case skips where PostgreSQL cannot start; the
    // store itself aims at port 1.
    ZANVIK_REQUIRE_POSTGRES(postgres);
    // A port of our own cluster's host that nothing listens on: refused at once.
    PostgresStore store("host=127.0.0.1 port=1 user=postgres dbname=postgres");
    EXPECT_NE(store.error(), "");
    EXPECT_EQ(store.error().find('\n'), std::string::npos) << store.error();
}

// The admin commands work on the database the --database flag names, as on the SQLite file.
TEST(PostgresStore, AdminCommandsWorkThroughTheDatabaseFlag) {
    ZANVIK_REQUIRE_POSTGRES(postgres);
    ScratchFolder in;
    ScratchFolder out;
    // The list below expects this picture's size to show as 900.
    const std::string cat = jpegOfSize(900, "c");
    std::ofstream(in.path() / "猫.jpg", std::ios::binary) << cat;
    std::ofstream(in.path() / "broken.jpg", std::ios::binary) << "not a JPEG";
    const std::string database = postgres->freshDatabase();
    // Each run appends "--database" with this case's connection string, parses the arguments into
    // Options, opens the store they name and runs the admin command, returning its exit code and
    // standard output; a store that cannot be opened gives -1 and no output.
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--database", database});
        const auto parsed = parseOptions(arguments);
        EXPECT_TRUE(std::holds_alternative<Options>(parsed));
        std::string error;
        const auto store = openStore(std::get<Options>(parsed), error);
        EXPECT_NE(store, nullptr) << error;
        if (store == nullptr) {
            return std::make_pair(-1, std::string());
        }
        std::ostringstream output;
        std::ostringstream errors;
        const int code = runAdminCommand(std::get<Options>(parsed), *store, output, errors);
        return std::make_pair(code, output.str());
    };
    // import exits 1 while the good file is still stored, as the list after it shows.
    EXPECT_EQ(run({"import", in.path().string()}).first, 1) << "broken.jpg is reported";
    // list writes one line per picture: its size, a tab, its title.
    EXPECT_EQ(run({"list"}), std::make_pair(0, std::string("900\t猫\n")));
    EXPECT_EQ(run({"export", out.path().string()}).first, 0);
    // export writes each picture, byte for byte, to a file named by its title with .jpg.
    EXPECT_EQ(zanvik::testing::fileContents(out.path() / "猫.jpg"), cat);
    EXPECT_EQ(run({"delete", "猫"}).first, 0);
    EXPECT_EQ(run({"delete", "猫"}).first, 1) << "already gone";
    EXPECT_EQ(run({"list"}), std::make_pair(0, std::string()));
}

} // namespace
} // namespace zanvik::server::testing
