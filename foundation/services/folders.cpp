#include "foundation/services/folders.h"

#include "foundation/services/nativepath.h"
#include "foundation/services/privatefolder.h"
#include "foundation/values/operations.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace zanvik {

namespace {

// The program's own folder inside the system's temporary folder, one per user id: made by the
// program, private, and refused when another user got there first.
constexpr std::string_view privateTempPrefix = "zanvik-";

// The picture cache below the user's cache folder, and that folder below the home folder when
// XDG_CACHE_HOME does not name one.
constexpr std::string_view cacheBelowCacheHome = "/zanvik/images";
constexpr std::string_view cacheHomeBelowHome = "/.cache";

// The folder named by an environment variable: an absolute path with any trailing "/"
// removed ("/" itself stays), or the empty string when it is unset, empty or relative.
std::string absoluteFolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    std::string folder(value);
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// The user's own folder for temporary files, as a file-system path without a trailing "/".
std::string privateTemporaryFolder() {
    const std::string runtime = absoluteFolderFromEnvironment("XDG_RUNTIME_DIR");
    if (services::isPrivateFolder(runtime)) {
        return runtime;
    }
    // QDir::tempPath is $TMPDIR or /tmp, resolved to its canonical path; empty when missing.
    std::string base = QDir::tempPath().toStdString();
    if (base.empty()) {
        return {};
    }
    if (base.back() != '/') {
        base += '/';
    }
    const std::string own =
        base + std::string(privateTempPrefix) + std::to_string(static_cast<long>(::geteuid()));
    return services::makePrivateFolder(own) ? own : std::string();
}

} // namespace

Text folderOfProgramFile(const Text& programFile) {
    const std::string_view bytes = programFile.bytes();
    const std::size_t slash = bytes.rfind('/');
    return slash == std::string_view::npos ? Text() : Text(bytes.substr(0, slash));
}

Text withOneTrailingSeparator(const Text& folder) {
    std::string_view bytes = folder.bytes();
    if (bytes.empty()) {
        return {};
    }
    while (!bytes.empty() && bytes.back() == '/') {
        bytes.remove_suffix(1);
    }
    return Text(std::string(bytes) + '/');
}

Text tempFolder() {
    const std::string folder = privateTemporaryFolder();
    return folder.empty() ? Text() : withOneTrailingSeparator(services::pathTextFromNative(folder));
}

Text runDirectory() {
    const Text programFile =
        services::pathTextFromNative(QCoreApplication::applicationFilePath().toStdString());
    return folderOfProgramFile(programFile);
}

Text pictureCacheFolderFor(const Text& runDirectory) {
    const std::string run = services::nativePath(runDirectory);
    if (services::isWritableFolder(run)) {
        return concatText(runDirectory, Text("/images"));
    }
    std::string cacheHome = absoluteFolderFromEnvironment("XDG_CACHE_HOME");
    if (cacheHome.empty()) {
        const std::string home = absoluteFolderFromEnvironment("HOME");
        if (home.empty()) {
            return {};
        }
        cacheHome = (home == "/" ? std::string() : home) + std::string(cacheHomeBelowHome);
    }
    const std::string cache =
        (cacheHome == "/" ? std::string() : cacheHome) + std::string(cacheBelowCacheHome);
    return services::makeFolders(cache) ? services::pathTextFromNative(cache) : Text();
}

Text pictureCacheFolder() {
    const Text run = runDirectory();
    return pictureCacheFolderFor(run);
}

} // namespace zanvik
