#include "foundation/services/folders.h"

#include "foundation/services/win32/filehandle.h"
#include "foundation/services/win32/pathparts.h"
#include "foundation/values/operations.h"

#include <string>
#include <string_view>
#include <vector>

// windows.h first: shlobj.h builds on it.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

// The folders on Windows. Paths are GBK, the system's ANSI code page, as the ANSI functions give
// them, with the system's separator "\" (the file functions take "/" too, so a caller that joins
// with "/" names the same file).
namespace zanvik {

namespace {

// The folder of the picture cache below the user's local application data, for a program whose
// own folder the user may not write (an installed one).
constexpr std::string_view cacheBelowLocalAppData = "\\zanvik\\images";
constexpr std::string_view imagesBesideProgram = "\\images";

// The longest program path asked for: the system's limit for long paths.
constexpr DWORD longestModulePath = 32768;

// Whether the user may create files in the folder: a probe file is made there and deleted again
// as its handle closes. Windows decides this by the folder's access list (and, for an old
// program, may redirect the write elsewhere), which only an attempt tells reliably.
bool isWritableFolder(const Text& folder) {
    if (folder.empty()) {
        return false;
    }
    const Text probe = concatText(folder, Text("\\zanvik-write-probe.tmp"));
    const services::FileHandle file(
        ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.valid();
}

// Makes each missing folder along the path (like "mkdir -p"); true when the whole path is then
// a folder. A part that cannot be made (a drive, a share's server) is passed over: only the
// whole path counts.
bool makeFolders(const Text& path) {
    const std::string_view bytes = path.bytes();
    for (std::size_t end = 1; end <= bytes.size(); ++end) {
        const std::string_view part = bytes.substr(0, end);
        if (end == bytes.size() || services::endsWithSeparator(bytes.substr(0, end + 1))) {
            ::CreateDirectoryA(std::string(part).c_str(), nullptr);
        }
    }
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

Text folderOfProgramFile(const Text& programFile) {
    const std::size_t last = services::lastSeparatorAt(programFile.bytes());
    return last == std::string_view::npos ? Text() : Text(programFile.bytes().substr(0, last));
}

Text withOneTrailingSeparator(const Text& folder) {
    std::string_view bytes = folder.bytes();
    if (bytes.empty()) {
        return {};
    }
    while (services::endsWithSeparator(bytes)) {
        bytes.remove_suffix(1);
    }
    return Text(std::string(bytes) + '\\');
}

Text tempFolder() {
    char folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    return withOneTrailingSeparator(Text(std::string_view(folder, length)));
}

Text runDirectory() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            return folderOfProgramFile(Text(std::string_view(path.data(), length)));
        }
        if (path.size() >= longestModulePath) {
            return {};
        }
        path.resize(path.size() * 2);
    }
}

Text pictureCacheFolderFor(const Text& runDirectory) {
    if (isWritableFolder(runDirectory)) {
        return concatText(runDirectory, Text(imagesBesideProgram));
    }
    char localAppData[MAX_PATH] = {};
    if (::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT,
                           localAppData) != S_OK ||
        localAppData[0] == '\0') {
        return {};
    }
    const Text cache = concatText(Text(localAppData), Text(cacheBelowLocalAppData));
    return makeFolders(cache) ? cache : Text();
}

// Asked once: the program's folder is fixed at start-up, and the answer takes a probe file.
Text pictureCacheFolder() {
    static const Text folder = pictureCacheFolderFor(runDirectory());
    return folder;
}

} // namespace zanvik
