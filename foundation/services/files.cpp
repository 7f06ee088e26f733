#include "foundation/services/files.h"

#include "foundation/services/filedescriptor.h"
#include "foundation/services/nativepath.h"
#include "foundation/services/servicelimits.h"
#include "foundation/services/wholefileread.h"
#include "foundation/services/wildcardmatch.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zanvik {

namespace {

using services::FileDescriptor;

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

bool writeAll(int fd, const ByteBuffer& buffer) {
    const std::uint8_t* data = buffer.data();
    std::size_t left = static_cast<std::size_t>(buffer.length());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool anyEntryMatches(const std::string& folder, const std::string& pattern) {
    const std::unique_ptr<DIR, DirectoryCloser> directory(
        ::opendir(folder.empty() ? "." : folder.c_str()));
    if (!directory) {
        return false;
    }
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && services::matchesWildcard(name, pattern)) {
            return true;
        }
    }
    return false;
}

} // namespace

ByteBuffer readFileBytes(const Text& path) {
    if (path.empty()) {
        return {};
    }
    // Opening does not wait: a named pipe without a writer, which would block a plain open for
    // ever, opens at once and is then refused with everything else that is not a regular file.
    FileDescriptor file(
        ::open(services::nativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size <= 0 || status.st_size > services::maximumFileBytes) {
        return {};
    }
    return services::readWholeFile(file.get(), status.st_size, ::read);
}

bool writeFileBytes(const Text& path, std::span<const ByteBuffer* const> buffers) {
    if (path.empty()) {
        return false;
    }
    // A link at the file's name is never followed, and opening does not wait for a named
    // pipe's reader. Only a regular file is written, and it is emptied only once it is known
    // to be one.
    FileDescriptor file(::open(services::nativePath(path).c_str(),
                               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                               0666));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        ::ftruncate(file.get(), 0) != 0) {
        return false;
    }
    for (const ByteBuffer* buffer : buffers) {
        if (!writeAll(file.get(), *buffer)) {
            return false;
        }
    }
    return file.close();
}

bool deleteFile(const Text& path) {
    return !path.empty() && ::unlink(services::nativePath(path).c_str()) == 0;
}

bool fileExists(const Text& path) {
    if (path.empty()) {
        return false;
    }
    const std::string native = services::nativePath(path);
    const std::size_t slash = native.rfind('/');
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (services::hasWildcard(name)) {
        const std::string folder = slash == std::string::npos ? "" : native.substr(0, slash + 1);
        return anyEntryMatches(folder, name);
    }
    struct stat status {};
    return ::stat(native.c_str(), &status) == 0;
}

bool entrySpelledExactly(const Text& path) {
    struct stat status {};
    return !path.empty() && ::lstat(services::nativePath(path).c_str(), &status) == 0;
}

} // namespace zanvik
