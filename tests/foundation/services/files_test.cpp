/*
 * These tests cover the file services that take GBK Text paths: reading a whole file, writing one
 * or more buffers, deleting, and checking existence with wildcards. Each test gets a scratch
 * folder filled by SetUp. writeNative and readNative check the disk through std::filesystem, apart
 * from the code under test. POSIX calls set up named pipes and symbolic links, which the services
 * must refuse or handle without blocking.
 */
#include "foundation/services/files.h"
#include "foundation/values/gbkcodec.h"
#include "tests/support/scratchfolder.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zanvik {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using namespace std::chrono_literals;

void writeNative(const fs::path& path, const std::string& bytes) {
    // Binary mode, so bytes such as zero and 0xFF reach the file unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readNative(const fs::path& path) {
    std::error_code missing;
    // A missing file gives an empty string; otherwise exactly file_size bytes are read.
    const std::uintmax_t size = fs::file_size(path, missing);
    if (missing) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

class FileServicesTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    void SetUp() override {
        // The explicit length of 6 keeps the zero byte and everything after it.
        writeNative(folder.native("picture.jpg"), std::string("\xFF\xD8\0\x01zz", 6));
        writeNative(folder.native("empty.bin"), "");
        writeNative(folder.native("图片[1].jpg"), "chinese");
        fs::create_directory(folder.native("images"));
    }
};

TEST_F(FileServicesTest, ReadGivesTheWholeFileZeroBytesIncluded) {
    EXPECT_EQ(readFileBytes(folder.text("picture.jpg")),
              ByteBuffer::fromString(std::string_view("\xFF\xD8\0\x01zz", 6)));
}

TEST_F(FileServicesTest, PathTextIsGbkAndNamesTheUtf8FileOnDisk) {
    const Text path = folder.text("图片[1].jpg");
    // Shows that the Text passed in is GBK while the file on disk has the UTF-8 name, so the
    // service must convert the path.
    ASSERT_NE(path.bytes().find('\xCD'), std::string_view::npos) << "the path Text must be GBK";
    EXPECT_EQ(readFileBytes(path), ByteBuffer::fromString("chinese"));
    ASSERT_TRUE(writeFileBytes(folder.text("写.bin"), ByteBuffer::fromString("x")));
    EXPECT_EQ(readNative(folder.native("写.bin")), "x");
}

TEST_F(FileServicesTest, ReadFailuresGiveAnEmptyBuffer) {
    const struct {
        const char* what;
        Text path;
    } cases[] = {
        {"missing file", folder.text("missing.jpg")},
        {"folder", folder.text("images")},
        {"empty path", Text()},
        {"empty file", folder.text("empty.bin")},
        {"file inside a missing folder", folder.text("nowhere/picture.jpg")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(readFileBytes(c.path).empty()) << c.what;
    }
}

TEST_F(FileServicesTest, WriteJoinsTheBuffersSkippingEmptyOnesAndTruncates) {
    const Text path = folder.text("picture.jpg");
    // The empty middle buffer adds nothing, and the zero byte in the third is written as data. The
    // second, shorter write must leave only "z", so the file is truncated.
    ASSERT_TRUE(writeFileBytes(path, ByteBuffer::fromString("ab"), ByteBuffer(),
                               ByteBuffer::fromString(std::string_view("\0c", 2))));
    EXPECT_EQ(readNative(folder.native("picture.jpg")), std::string("ab\0c", 4));
    ASSERT_TRUE(writeFileBytes(path, ByteBuffer::fromString("z")));
    EXPECT_EQ(readNative(folder.native("picture.jpg")), "z");
}

TEST_F(FileServicesTest, WritingAnEmptyBufferCreatesAnEmptyFile) {
    EXPECT_TRUE(writeFileBytes(folder.text("new.bin"), ByteBuffer()));
    ASSERT_TRUE(fs::exists(folder.native("new.bin")));
    EXPECT_EQ(fs::file_size(folder.native("new.bin")), 0U);
}

TEST_F(FileServicesTest, WriteFailuresGiveFalseAndCreateNothing) {
    const struct {
        const char* what;
        Text path;
    } cases[] = {
        {"missing folder", folder.text("nowhere/new.bin")},
        {"folder", folder.text("images")},
        {"empty path", Text()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(writeFileBytes(c.path, ByteBuffer::fromString("data"))) << c.what;
    }
    // A failed write must not create the missing folder or replace the existing one.
    EXPECT_FALSE(fs::exists(folder.native("nowhere")));
    EXPECT_TRUE(fs::is_directory(folder.native("images")));
}

// A named pipe chosen as a picture, or planted at a cache file's name, is refused at once: a
// plain open would wait for the pipe's other end and freeze the window.
TEST_F(FileServicesTest, NamedPipesAreRefusedWithoutWaitingForTheOtherEnd) {
    const fs::path pipe = folder.native("pipe.jpg");
    // Mode 0600: only the owner can read and write the pipe.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Text path = folder.text("pipe.jpg");
    const struct {
        const char* what;
        std::function<bool()> refused;
        int otherEnd; // how the test opens the other end to free a call that waits
    } cases[] = {
        {"read", [&] { return readFileBytes(path).empty(); }, O_WRONLY | O_NONBLOCK},
        {"write", [&] { return !writeFileBytes(path, ByteBuffer::fromString("x")); },
         O_RDONLY | O_NONBLOCK},
    };
    for (const auto& c : cases) {
        // Runs the call on its own thread, so a call that blocks on the pipe is caught by the
        // 2-second wait instead of hanging the test.
        std::future<bool> call = std::async(std::launch::async, c.refused);
        if (call.wait_for(2s) != std::future_status::ready) {
            ADD_FAILURE() << c.what << " waits for the pipe's other end";
            // Opening the other end releases the blocked call. A non-blocking open for writing
            // only works while a reader waits, which is the case here.
            const int other = ::open(pipe.c_str(), c.otherEnd);
            // The call must end before the loop moves on; otherwise the future's destructor would
            // wait at the end of the iteration anyway.
            call.wait();
            if (other >= 0) {
                ::close(other);
            }
            continue;
        }
        EXPECT_TRUE(call.get()) << c.what;
    }
}

// A symbolic link at the name of a file that is written is not followed: the write fails and
// neither the link's target nor a file where a dangling link points is touched.
TEST_F(FileServicesTest, WriteNeverFollowsALinkAtTheFileName) {
    writeNative(folder.native("target.txt"), "keep");
    fs::create_symlink(folder.native("target.txt"), folder.native("a1.jpg"));
    // a1 points at an existing file and b1 is a dangling link to a file that does not exist yet.
    fs::create_symlink(folder.native("made-by-link.txt"), folder.native("b1.jpg"));
    for (const char* name : {"a1.jpg", "b1.jpg"}) {
        EXPECT_FALSE(writeFileBytes(folder.text(name), ByteBuffer::fromString("capture"))) << name;
    }
    EXPECT_EQ(readNative(folder.native("target.txt")), "keep");
    EXPECT_FALSE(fs::exists(folder.native("made-by-link.txt")));
    // Reading, unlike writing, follows the link and gets the target's contents.
    EXPECT_EQ(readFileBytes(folder.text("a1.jpg")), ByteBuffer::fromString("keep"))
        << "reading follows links";
}

TEST_F(FileServicesTest, DeleteRemovesFilesOnly) {
    EXPECT_TRUE(deleteFile(folder.text("picture.jpg")));
    EXPECT_FALSE(fs::exists(folder.native("picture.jpg")));
    // A second delete of the same file fails.
    EXPECT_FALSE(deleteFile(folder.text("picture.jpg"))) << "already gone";
    EXPECT_FALSE(deleteFile(folder.text("images")));
    EXPECT_TRUE(fs::is_directory(folder.native("images")));
    EXPECT_FALSE(deleteFile(Text()));
}

TEST_F(FileServicesTest, ExistsFindsFilesFoldersAndWildcardMatches) {
    const struct {
        std::string name;
        bool exists;
    } cases[] = {
        {"picture.jpg", true}, {"images", true},      {"missing.jpg", false}, {"*.jpg", true},
        {"*.png", false},      {"pic?ure.jpg", true}, {"图片?1?.jpg", true},  {"图?[1].jpg", true},
        {"图片[1].jpg", true}, {"图片1.jpg", false},  {"??", false},          {"nowhere/*", false},
        {"images/*", false},   {"*", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileExists(folder.text(c.name)), c.exists) << c.name;
    }
    // An empty path never counts as existing.
    EXPECT_FALSE(fileExists(Text()));
}

} // namespace
} // namespace zanvik
