/*
 * Checks and makes folders with POSIX calls. isPrivateFolder uses lstat, so a link is judged as
 * itself; makePrivateFolder makes a folder and then leaves the verdict to that check; makeFolders
 * creates each prefix of the path in turn; isWritableFolder asks the system using the effective
 * user's rights.
 */
#include "foundation/services/privatefolder.h"

#include "foundation/services/filedescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zanvik::services {

namespace {

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool isPrivateFolder(const std::string& path) {
    struct stat status {};
    // Masking with 07777 keeps the setuid, setgid and sticky bits, so a mode of 01700 fails the
    // comparison with 0700.
    return !path.empty() && ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 07777) == privateFolderMode;
}

bool makePrivateFolder(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (::mkdir(path.c_str(), privateFolderMode) == 0) {
        // The umask may have taken bits away; the folder is ours, so set the mode exactly.
        // A link put in its place meanwhile is not followed and fails the check below.
        const FileDescriptor made(
            ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (made.valid()) {
            ::fchmod(made.get(), privateFolderMode);
        }
    } else if (errno != EEXIST) {
        return false;
    }
    return isPrivateFolder(path);
}

bool makeFolders(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Starting the search at index 1 skips the root's slash: "/a/b/c" makes "/a", then "/a/b", and
    // the full path comes last.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), privateFolderMode) != 0 && errno != EEXIST) {
            return false;
        }
    }
    if (::mkdir(path.c_str(), privateFolderMode) != 0 && errno != EEXIST) {
        return false;
    }
    // stat follows links, so a link to a directory also counts as a directory here.
    return isDirectory(path);
}

bool isWritableFolder(const std::string& path) {
    // Adding an entry needs both write and search rights; AT_EACCESS tests them for the effective
    // user, not the real one.
    return !path.empty() && isDirectory(path) &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace zanvik::services
