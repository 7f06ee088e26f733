/*
 * Builds the test pictures and a server process that holds them from its start. Every picture is a
 * JPEG padded with the same fixed noise: first `listedPictures` small ones under long GBK titles,
 * then one for each requested size. The constructor writes them all through a PictureStore in an
 * inner scope, so the store object is destroyed before the server is started on the same data
 * folder. listedSoon and expectExported then check the result, over loopback and through the
 * program's export command.
 */
#include "tests/realpath/serverwithpictures.h"

#include "foundation/values/gbkcodec.h"
#include "server/picturestore.h"
#include "tests/realpath/refclient/gbktext.h"
#include "tests/server/testclient.h"
#include "tests/server/testpictures.h"
#include "tests/support/filecontents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <thread>

namespace zanvik::realpath {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string gbk(const std::string& utf8) {
    return std::string(gbkFromUtf8(utf8).bytes());
}

// Bytes without a period that a picture's chunks or parts could hide a misplacement in.
const std::string& noise() {
    // Built on the first call from the fixed seed 2024, so every picture in every run is padded
    // from the same 997 bytes.
    static const std::string bytes = [] {
        std::mt19937 random(2024);
        std::string made(997, '\0'); // prime: never a multiple of a chunk or a read
        for (char& c : made) {
            c = static_cast<char>(random());
        }
        return made;
    }();
    return bytes;
}

} // namespace

std::vector<Picture> picturesOldestFirst(const std::vector<std::size_t>& sizes) {
    std::vector<Picture> pictures;
    // One 1000-byte picture is made once and reused as the bytes of every listed picture.
    const std::string small = server::testing::jpegOfSize(1000, noise());
    char title[64];
    // The titles run from 001 to 124 and are zero-padded, so all have the same length. In UTF-8
    // each takes 11 × 3 + 3 + 3 = 39 bytes plus the terminator, which fits the 64-byte buffer.
    for (int i = 1; i <= listedPictures; ++i) {
        std::snprintf(title, sizeof title, "真实线路列表测试标题第%03d号", i);
        pictures.push_back({title, gbk(title), small});
    }
    for (const std::size_t size : sizes) {
        const std::string utf8 = "线路图片" + std::to_string(size) + "字节";
        pictures.push_back({utf8, gbk(utf8), server::testing::jpegOfSize(size, noise())});
    }
    return pictures;
}

// Only the GBK `title` is kept, in reverse order: oldest first A, B, C comes back as C, B, A.
std::vector<std::string> titlesNewestFirst(const std::vector<Picture>& oldestFirst) {
    std::vector<std::string> titles;
    std::transform(oldestFirst.rbegin(), oldestFirst.rend(), std::back_inserter(titles),
                   [](const Picture& picture) { return picture.title; });
    return titles;
}

ServerWithPictures::ServerWithPictures(const std::vector<Picture>& stored) {
    std::filesystem::create_directories(data());
    {
        server::PictureStore store(data().string());
        EXPECT_EQ(store.error(), "");
        for (const auto& picture : stored) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.bytes.data());
            const auto result = store.store(picture.title, {bytes, picture.bytes.size()});
            // On the first failure the constructor returns before the server is started, so
            // server_ stays null: port() gives 0, running() false and log() empty.
            if (result != server::PictureCatalog::StoreResult::stored) {
                ADD_FAILURE() << "cannot store " << picture.utf8Title;
                return;
            }
        }
    }
    server_ = std::make_unique<server::testing::ServerProcess>(
        std::vector<std::string>{"--data", data().string()}, folder_.path() / "server.log");
    port_ = server_->port();
}

bool ServerWithPictures::running() {
    if (server_ == nullptr) {
        return false;
    }
    server_->waitForExit(0); // reaps it, when it has ended
    return server_->running();
}

bool ServerWithPictures::listedSoon(const std::string& title) const {
    const auto deadline = Clock::now() + 10s;
    // The do-while looks at least once, taking a fresh loopback list each time, and retries every
    // 20 ms.
    do {
        const auto titles = titlesOf(server::testing::TestClient(port_).titleList());
        if (std::find(titles.begin(), titles.end(), title) != titles.end()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return false;
}

void ServerWithPictures::expectExported(const std::vector<Picture>& pictures) const {
    const auto out = folder_.path() / "export";
    server::testing::ChildProcess exporter(ZANVIK_SERVER_PROGRAM,
                                           {"export", out.string(), "--data", data().string()},
                                           folder_.path() / "export.log");
    const int status = exporter.waitForExit(60'000);
    // ASSERT ends the check here when the export fails, so no files are looked at.
    ASSERT_EQ(status, 0) << "zanvik-server export: " << exporter.log();
    for (const auto& picture : pictures) {
        // Export files are named by the UTF-8 title, not the GBK bytes.
        const auto file = out / (picture.utf8Title + ".jpg");
        ASSERT_TRUE(std::filesystem::exists(file)) << "not stored: " << picture.utf8Title;
        const std::string stored = zanvik::testing::fileContents(file);
        // Compared with == so that a mismatch prints only the two sizes, not the bytes.
        EXPECT_TRUE(stored == picture.bytes)
            << "stored bytes differ: " << picture.utf8Title << " (" << stored.size() << " vs "
            << picture.bytes.size() << ")";
    }
}

} // namespace zanvik::realpath
