// The folders on Windows: the temporary folder and the program's folder as the system gives
// them, with "\" as separator, and the picture cache beside the program or, for a program whose
// folder the user cannot write, in the user's local application data.
#include "foundation/services/files.h"
#include "foundation/services/folders.h"
#include "foundation/values/operations.h"
#include "tests/support/scratchfolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace zanvik {
namespace {

bool isFolder(const Text& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "癨" is B0 5C in GBK: its second byte is that of "\".
const std::string backslashTrail = "\xB0\x5C";

TEST(WindowsFolders, TheTemporaryFolderEndsWithOneBackslashAndTakesFiles) {
    const Text folder = tempFolder();
    ASSERT_TRUE(folder.bytes().ends_with("\\")) << folder.bytes();
    EXPECT_FALSE(folder.bytes().ends_with("\\\\")) << folder.bytes();
    EXPECT_TRUE(isFolder(folder)) << folder.bytes();
    const Text capture = concatText(folder, Text("a1.jpg"));
    EXPECT_TRUE(writeFileBytes(capture, ByteBuffer::fromString("BM")));
    EXPECT_EQ(readFileBytes(capture).asStringView(), "BM");
    EXPECT_TRUE(deleteFile(capture));
}

TEST(WindowsFolders, TheRunDirectoryHoldsTheProgramFile) {
    const Text run = runDirectory();
    ASSERT_FALSE(run.empty());
    EXPECT_FALSE(run.bytes().ends_with("\\")) << run.bytes();
    EXPECT_TRUE(fileExists(concatText(run, Text("\\services_win32_folders_test.exe"))))
        << run.bytes();
}

TEST(WindowsFolders, TheFolderOfAProgramFileIsCutAtItsLastBackslash) {
    const struct {
        std::string programFile;
        std::string folder;
    } cases[] = {
        {"C:\\x\\y.exe", "C:\\x"},
        {"C:\\y.exe", "C:"},
        {"y.exe", ""},
        {"C:\\" + backslashTrail + "\\y.exe", "C:\\" + backslashTrail},
        {"C:\\x\\" + backslashTrail + "y.exe", "C:\\x"},
        {"\\\\server\\share\\y.exe", "\\\\server\\share"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOfProgramFile(Text(c.programFile)), Text(c.folder)) << c.programFile;
    }
}

TEST(WindowsFolders, AFolderGetsExactlyOneTrailingBackslash) {
    const struct {
        std::string folder;
        std::string expected;
    } cases[] = {
        {"C:\\t", "C:\\t\\"},
        {"C:\\t\\", "C:\\t\\"},
        {"C:\\t\\\\", "C:\\t\\"},
        {"C:\\t/", "C:\\t\\"},
        // The trailing byte 5C of a character is no separator: it stays.
        {"C:\\" + backslashTrail, "C:\\" + backslashTrail + "\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withOneTrailingSeparator(Text(c.folder)), Text(c.expected)) << c.folder;
    }
}

TEST(WindowsFolders, TheCacheIsBesideAProgramWhoseFolderTheUserMayWrite) {
    const testing::ScratchFolder run;
    const Text runText(run.path().string());
    EXPECT_EQ(pictureCacheFolderFor(runText), concatText(runText, Text("\\images")));
    // Finding that out leaves nothing behind, and the folder "images" is not made.
    EXPECT_FALSE(fileExists(concatText(runText, Text("\\*"))));
}

TEST(WindowsFolders, ThisProgramsCacheIsBesideIt) {
    // The test program's folder is the build's, which its user may write.
    EXPECT_EQ(pictureCacheFolder(), concatText(runDirectory(), Text("\\images")));
}

TEST(WindowsFolders, OtherwiseTheCacheIsInTheUsersLocalApplicationData) {
    const testing::ScratchFolder scratch;
    // A program folder that cannot be written here: it does not exist.
    const Text unwritable(scratch.path().string() + "\\no-such-folder");
    const Text cache = pictureCacheFolderFor(unwritable);
    const char* localAppData = std::getenv("LOCALAPPDATA");
    ASSERT_NE(localAppData, nullptr);
    EXPECT_EQ(cache, concatText(Text(localAppData), Text("\\zanvik\\images")));
    EXPECT_TRUE(isFolder(cache)) << cache.bytes();
}

} // namespace
} // namespace zanvik
