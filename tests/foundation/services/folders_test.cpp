/*
 * Tests how the program picks its private temporary folder, its picture cache folder and the
 * folder it runs from, using the environment and what already stands on disk. The fixture works in
 * a fresh scratch folder, sets XDG_RUNTIME_DIR, TMPDIR, XDG_CACHE_HOME or HOME with an
 * EnvironmentOverride that lasts one scope, and compares the returned Text with the expected UTF-8
 * path passed through gbkFromUtf8. Modes are read with lstat, so a link is judged as itself and
 * not by its target. Cases that need a folder owned by another user run only as root and skip
 * otherwise.
 */
#include "foundation/services/files.h"
#include "foundation/services/folders.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "tests/support/environmentoverride.h"
#include "tests/support/scratchfolder.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zanvik {
namespace {

namespace fs = std::filesystem;

// A user id that is not ours, for folders that another local user made. Only root can give a
// folder away: those cases skip, saying so, when not run as root.
constexpr uid_t otherUser = 65534;

// Gives a folder to otherUser; false when this process may not (not root).
bool giveAway(const fs::path& folder) {
    // geteuid is checked first, so a non-root process returns false without trying chown. A
    // failing chown also gives false, so the caller skips instead of testing a folder that is
    // still ours. Both owner and group go to otherUser.
    return ::geteuid() == 0 && ::chown(folder.c_str(), otherUser, otherUser) == 0;
}

using testing::EnvironmentOverride;

// lstat does not follow a link, so a link at the path reports the link's own mode. The mask keeps
// the permission, setuid, setgid and sticky bits and drops the file-type bits. A missing path
// gives 0, which never equals 0700.
unsigned modeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0U;
}

// The name carries the effective user id: uid 1000 gives "zanvik-1000". The tests expect
// tempFolder to add this name to TMPDIR.
std::string ownFolderName() {
    return "zanvik-" + std::to_string(::geteuid());
}

class FoldersTest : public ::testing::Test {
protected:
    // Links in the scratch path are resolved, so the expected paths built from base contain no
    // link and no relative part.
    void SetUp() override { base = fs::canonical(scratch.path()).string(); }
    // What was planted at the private folder's name is refused, left as it was, and nothing is
    // made where a planted link points.
    void expectRefusedAndLeftAsItWas(const char* what) const {
        const fs::path own = scratch.native(ownFolderName());
        // The mode is read before the call so the later check can show that tempFolder changed
        // nothing.
        const unsigned plantedMode = modeOf(own);
        {
            // With XDG_RUNTIME_DIR unset, tempFolder falls back to TMPDIR. The inner block
            // restores the environment before the checks that follow it.
            const EnvironmentOverride environment{{"XDG_RUNTIME_DIR", nullptr},
                                                  {"TMPDIR", base.c_str()}};
            EXPECT_TRUE(tempFolder().empty()) << what;
        }
        EXPECT_EQ(modeOf(own), plantedMode) << what << ": left as it was";
        EXPECT_FALSE(fs::exists(scratch.native("bait/zanvik"))) << what;
    }
    // Permissions are set after the folder is made, so the umask cannot change the mode the test
    // asks for.
    void makeFolder(const std::string& name, fs::perms mode) {
        fs::create_directories(scratch.native(name));
        fs::permissions(scratch.native(name), mode);
    }
    testing::ScratchFolder scratch;
    std::string base;
};

TEST_F(FoldersTest, TempFolderIsTheUsersOwnFolderInTheTemporaryFolder) {
    // One nested folder has names that GBK can encode. The other has a name that GBK cannot encode
    // and is expected to give the empty Text.
    fs::create_directories(scratch.native("用户/临时"));
    fs::create_directories(scratch.native("\xF0\x9F\x98\x80")); // outside GBK
    // own is "/zanvik-<uid>/" with a trailing slash, and every case that succeeds must end in that
    // slash.
    const std::string own = std::string("/").append(ownFolderName()).append("/");
    const struct {
        std::string tmpdir;   // UTF-8
        std::string expected; // UTF-8; empty for the empty Text
    } cases[] = {
        {base, base + own},
        {base + "/", base + own},
        {base + "///", base + own},
        {base + "/用户/临时", base + "/用户/临时" + own},
        {base + "/\xF0\x9F\x98\x80", ""},
        {base + "/missing", ""},
    };
    // Extra slashes in TMPDIR collapse: base, base + "/" and base + "///" all give base +
    // "/zanvik-<uid>/". A TMPDIR that does not exist gives the empty Text.
    for (const auto& c : cases) {
        const EnvironmentOverride environment{{"XDG_RUNTIME_DIR", nullptr},
                                              {"TMPDIR", c.tmpdir.c_str()}};
        EXPECT_EQ(tempFolder(), gbkFromUtf8(c.expected)) << c.tmpdir;
    }
    // The first case made the folder and the next two reused it; after all of them its mode is
    // exactly 0700.
    EXPECT_EQ(modeOf(scratch.native(ownFolderName())), 0700U);
    EXPECT_FALSE(fs::exists(scratch.native("missing"))) << "a missing folder is not made";
}

TEST_F(FoldersTest, TempFolderIsMadePrivateWhateverTheUmask) {
    const EnvironmentOverride environment{{"XDG_RUNTIME_DIR", nullptr}, {"TMPDIR", base.c_str()}};
    // With umask 0777, a folder made by mkdir alone would get mode 0. Expecting 0700 therefore
    // requires the mode to be set whatever the umask. The old mask comes back right after the
    // call, so the rest of the process keeps it.
    const mode_t old = ::umask(0777);
    const Text folder = tempFolder();
    ::umask(old);
    EXPECT_EQ(folder, gbkFromUtf8(base + "/" + ownFolderName() + "/"));
    EXPECT_EQ(modeOf(scratch.native(ownFolderName())), 0700U);
}

TEST_F(FoldersTest, RuntimeFolderIsTakenOnlyWhenPrivate) {
    makeFolder("private", fs::perms::owner_all);
    makeFolder("shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    makeFolder("writable", fs::perms::all);
    fs::create_directory_symlink(scratch.native("private"), scratch.native("link"));
    std::ofstream(scratch.native("file")) << "x";
    // When the runtime folder is refused, the answer is the private folder inside TMPDIR.
    const std::string fallback = base + "/" + ownFolderName() + "/";
    struct Case {
        std::string runtime; // UTF-8; empty to leave XDG_RUNTIME_DIR unset
        std::string expected;
    };
    // Only a real directory with mode 0700 is taken, and "//" collapses to one slash. A link to
    // that same private folder, a 0755 or 0777 folder, a file, a missing path, a relative path and
    // an unset variable all fall back.
    std::vector<Case> cases = {
        {base + "/private", base + "/private/"},
        {base + "/private//", base + "/private/"},
        {base + "/shared", fallback},
        {base + "/writable", fallback},
        {base + "/link", fallback},
        {base + "/file", fallback},
        {base + "/missing", fallback},
        {"relative", fallback},
        {"", fallback},
    };
    for (const Case& c : cases) {
        // An empty runtime string means the variable is unset, not set to the empty string.
        const EnvironmentOverride environment{
            {"XDG_RUNTIME_DIR", c.runtime.empty() ? nullptr : c.runtime.c_str()},
            {"TMPDIR", base.c_str()}};
        EXPECT_EQ(tempFolder(), gbkFromUtf8(c.expected)) << c.runtime;
    }
}

TEST_F(FoldersTest, RuntimeFolderOfAnotherUserIsNotTaken) {
    // The folder is 0700 and would be taken if it were ours. Once it is given away, only its owner
    // makes tempFolder refuse it.
    makeFolder("others", fs::perms::owner_all);
    if (!giveAway(scratch.native("others"))) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    const std::string others = base + "/others";
    const EnvironmentOverride environment{{"XDG_RUNTIME_DIR", others.c_str()},
                                          {"TMPDIR", base.c_str()}};
    EXPECT_EQ(tempFolder(), gbkFromUtf8(base + "/" + ownFolderName() + "/"));
}

// Another local user may have made the folder's name in the shared temporary folder before
// the program ran: whatever stands there and is not the user's own private folder is refused,
// and left as it is.
TEST_F(FoldersTest, TempFolderRefusesWhatAnotherUserCouldHavePlanted) {
    const fs::path own = scratch.native(ownFolderName());
    const std::string bait = scratch.native("bait").string();
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a folder that others may read",
         [&] {
             fs::create_directory(own);
             fs::permissions(own, fs::perms::owner_all | fs::perms::others_read |
                                      fs::perms::others_exec);
         }},
        {"a folder that others may write",
         [&] {
             fs::create_directory(own);
             fs::permissions(own, fs::perms::all);
         }},
        {"a link to a private folder",
         [&] {
             fs::create_directory(bait);
             fs::permissions(bait, fs::perms::owner_all);
             // The link at own points to a folder that is ours and private. It is still refused
             // because the name itself is a link.
             fs::create_directory_symlink(bait, own);
         }},
        {"a dangling link", [&] { fs::create_directory_symlink(bait, own); }},
        {"a file", [&] { std::ofstream(own) << "x"; }},
    };
    // After each case both own and bait are removed, so the next case plants into an empty name.
    // The dangling-link case never makes bait, so following the link would create it, and the
    // helper checks that nothing appears under it.
    for (const auto& c : cases) {
        c.plant();
        expectRefusedAndLeftAsItWas(c.what);
        fs::remove_all(own);
        fs::remove_all(bait);
    }
}

TEST_F(FoldersTest, TempFolderRefusesAnotherUsersPrivateFolder) {
    const fs::path own = scratch.native(ownFolderName());
    // The planted folder has the right mode but the wrong owner, so only the owner check can
    // refuse it.
    fs::create_directory(own);
    fs::permissions(own, fs::perms::owner_all);
    if (!giveAway(own)) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    expectRefusedAndLeftAsItWas("another user's private folder");
}

// A link planted at a capture file's name in the temporary folder is not followed.
TEST_F(FoldersTest, CaptureFileNeverFollowsALinkInTheTempFolder) {
    const EnvironmentOverride environment{{"XDG_RUNTIME_DIR", nullptr}, {"TMPDIR", base.c_str()}};
    const Text folder = tempFolder();
    ASSERT_FALSE(folder.empty());
    // The link at a1.jpg points outside the private folder, to a file whose content must survive.
    std::ofstream(scratch.native("victim")) << "keep";
    fs::create_symlink(scratch.native("victim"), scratch.native(ownFolderName() + "/a1.jpg"));
    // Writing through the planted link fails and does not overwrite victim.
    EXPECT_FALSE(writeFileBytes(concatText(folder, Text("a1.jpg")), ByteBuffer::fromString("BM")));
    std::ifstream victim(scratch.native("victim"));
    std::string kept;
    // >> reads one word, which is enough to see that "keep" is still there.
    victim >> kept;
    EXPECT_EQ(kept, "keep");
    // A write to a fresh name in the same folder succeeds. So the earlier failure came from the
    // link, not from the folder.
    EXPECT_TRUE(writeFileBytes(concatText(folder, Text("b1.jpg")), ByteBuffer::fromString("BM")));
}

TEST_F(FoldersTest, PictureCacheIsBesideTheProgramWhenItsFolderCanBeWritten) {
    // A 0700 folder that we own can be written, so the cache goes beside the program.
    makeFolder("build", fs::perms::owner_all);
    const EnvironmentOverride environment{{"XDG_CACHE_HOME", (base + "/cache").c_str()}};
    EXPECT_EQ(pictureCacheFolderFor(gbkFromUtf8(base + "/build")),
              gbkFromUtf8(base + "/build/images"));
    // pictureCacheFolderFor only names the folder beside the program; it makes neither that folder
    // nor the XDG cache.
    EXPECT_FALSE(fs::exists(scratch.native("build/images"))) << "never made beside the program";
    EXPECT_FALSE(fs::exists(scratch.native("cache")));

    // pictureCacheFolder applies the same rule to runDirectory(), and this test program's build
    // folder can be written.
    EXPECT_EQ(pictureCacheFolder(), concatText(runDirectory(), Text("/images")))
        << "this test program runs from the build tree";
}

// A run directory that the user cannot write: here one that does not exist; below, an
// installed program's folder.
TEST_F(FoldersTest, PictureCacheIsTheUsersCacheFolderOtherwise) {
    // A run folder that does not exist cannot be written, so every case falls through to the
    // user's cache.
    const std::string run = base + "/missing";
    const struct {
        const char* cacheHome;
        const char* home;
        std::string expected; // UTF-8; empty for the empty Text
    } cases[] = {
        {"/XDG/", "/home", "/XDG/zanvik/images"},
        {"/XDG", nullptr, "/XDG/zanvik/images"},
        {nullptr, "/home", "/home/.cache/zanvik/images"},
        {"", "/home/", "/home/.cache/zanvik/images"},
        {"relative", "/home", "/home/.cache/zanvik/images"},
        {nullptr, nullptr, ""},
        {"relative", "relative", ""},
    };
    for (const auto& c : cases) {
        // An absolute value in the table is placed under base, a relative value is passed as it
        // is, and a null value leaves the variable unset.
        const std::string cacheHome = c.cacheHome && c.cacheHome[0] == '/' ? base + c.cacheHome
                                      : c.cacheHome                        ? c.cacheHome
                                                                           : "";
        const std::string home = c.home && c.home[0] == '/' ? base + c.home : c.home ? c.home : "";
        const EnvironmentOverride environment{
            {"XDG_CACHE_HOME", c.cacheHome ? cacheHome.c_str() : nullptr},
            {"HOME", c.home ? home.c_str() : nullptr}};
        // Only an absolute XDG_CACHE_HOME is used, and a trailing slash collapses: "/XDG/" gives
        // "/XDG/zanvik/images". An unset, empty or relative value falls back to HOME + "/.cache".
        // With no usable HOME either, the answer is empty.
        const std::string expected = c.expected.empty() ? "" : base + c.expected;
        EXPECT_EQ(pictureCacheFolderFor(gbkFromUtf8(run)), gbkFromUtf8(expected))
            << (c.cacheHome ? c.cacheHome : "unset") << " " << (c.home ? c.home : "unset");
        if (!expected.empty()) {
            // In the user's cache, the folder is made, and both images and its parent zanvik get
            // mode 0700.
            EXPECT_TRUE(fs::is_directory(expected));
            EXPECT_EQ(modeOf(expected), 0700U);
            EXPECT_EQ(modeOf(fs::path(expected).parent_path()), 0700U) << "zanvik";
        }
        // Removing both trees lets each case show that it makes its folders itself.
        fs::remove_all(scratch.native("XDG"));
        fs::remove_all(scratch.native("home"));
    }
    // A cache folder that cannot be made: its parent is a file.
    std::ofstream(scratch.native("plain")) << "x";
    // Making plain/zanvik/images fails because plain is a file, so the answer is the empty Text.
    const EnvironmentOverride environment{{"XDG_CACHE_HOME", (base + "/plain").c_str()}};
    EXPECT_TRUE(pictureCacheFolderFor(gbkFromUtf8(run)).empty());
}

// An installed program: its folder belongs to the system and the user cannot write in it.
// Run as root, the check runs in a child process under another user id.
TEST_F(FoldersTest, PictureCacheOfAnInstalledProgramIsTheUsersCacheFolder) {
    makeFolder("usr/bin", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // Mode 0701 on the scratch folder and on usr lets another user pass through them without
    // listing them.
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(scratch.native("usr"), fs::perms::owner_all | fs::perms::others_exec);
    makeFolder("user", fs::perms::owner_all);
    const bool asRoot = ::geteuid() == 0;
    // As root, the user folder goes to otherUser and the check runs under that id, because root
    // could write in usr/bin anyway. Otherwise usr/bin becomes 0500, so its owner cannot write
    // there.
    if (asRoot) {
        ASSERT_EQ(::chown(scratch.native("user").c_str(), otherUser, otherUser), 0);
    } else {
        fs::permissions(scratch.native("usr/bin"), fs::perms::owner_read | fs::perms::owner_exec);
    }
    const Text installed = gbkFromUtf8(base + "/usr/bin");
    const Text expected = gbkFromUtf8(base + "/user/.cache/zanvik/images");
    const EnvironmentOverride environment{{"XDG_CACHE_HOME", nullptr},
                                          {"HOME", (base + "/user").c_str()}};
    if (!asRoot) {
        EXPECT_EQ(pictureCacheFolderFor(installed), expected);
    } else {
        // In the child, setgid must come before setuid, since after setuid a non-root process can
        // no longer change its group. _exit leaves at once, without the destructors and exit
        // handlers of the test state the child inherited.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool ok = ::setgid(otherUser) == 0 && ::setuid(otherUser) == 0 &&
                            pictureCacheFolderFor(installed) == expected;
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "as another user, the cache was not " << utf8FromGbk(expected);
    }
    // Either way, the cache folder must now exist, and nothing may have been made inside the
    // installed program's folder.
    EXPECT_TRUE(fs::is_directory(utf8FromGbk(expected)));
    EXPECT_FALSE(fs::exists(scratch.native("usr/bin/images")));
    // Owner write is restored so the scratch folder can be removed afterwards.
    fs::permissions(scratch.native("usr/bin"), fs::perms::owner_all);
}

// The cut keeps what comes before the last '/'. "/y" gives "" rather than "/", and a name with no
// slash, or an empty name, gives "".
TEST(FolderNamesTest, ProgramFileFolderIsCutAtTheLastSeparator) {
    const struct {
        Text programFile;
        Text folder;
    } cases[] = {
        {"/x/y", "/x"}, {"/y", ""}, {"/usr/local/bin/zanvik", "/usr/local/bin"},
        {"zanvik", ""}, {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOfProgramFile(c.programFile), c.folder) << c.programFile.c_str();
    }
}

TEST(FolderNamesTest, RunDirectoryIsTheFolderOfThisProgram) {
    const Text folder = runDirectory();
    // runDirectory must match Qt's application folder after conversion from GBK, and it must not
    // end in a slash.
    EXPECT_EQ(utf8FromGbk(folder), QCoreApplication::applicationDirPath().toStdString());
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.bytes().back(), '/');
}

} // namespace
} // namespace zanvik
