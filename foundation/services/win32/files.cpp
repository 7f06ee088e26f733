#include "foundation/services/files.h"

#include "foundation/services/servicelimits.h"
#include "foundation/services/win32/filehandle.h"
#include "foundation/services/win32/pathparts.h"

#include <algorithm>
#include <windows.h>

// The files by the ANSI file functions: a path Text is GBK, the system's ANSI code page here,
// and is handed over as it is.
namespace zanvik {

namespace {

using services::FileHandle;

// A path that names a file in a folder, never a device by its reserved name.
bool isFilePath(const Text& path) {
    return !path.empty() && !services::isDeviceName(services::lastPathPart(path.bytes()));
}

// Whether the open handle is a plain file on a disk: not a device, a pipe or a folder, and not
// a symbolic link or other reparse point (opened as itself, never followed).
bool isRegularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileType(file) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(file, &information) != 0 &&
           (information.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool writeAll(HANDLE file, const ByteBuffer& buffer) {
    const std::uint8_t* data = buffer.data();
    std::size_t left = static_cast<std::size_t>(buffer.length());
    while (left > 0) {
        const auto want = static_cast<DWORD>(std::min<std::size_t>(left, MAXDWORD));
        DWORD written = 0;
        if (::WriteFile(file, data, want, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Reads the `size` bytes of the open file in chunks straight into the buffer reserved for the
// whole file. A file that ends early (it shrank meanwhile) gives what arrived; a failing read
// gives the empty buffer, since a truncated buffer would pass for the whole file.
ByteBuffer readWhole(HANDLE file, std::int64_t size) {
    ByteBuffer bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    std::vector<std::uint8_t> chunk(
        static_cast<std::size_t>(std::min(size, services::fileReadChunkBytes)));
    std::int64_t left = size;
    while (left > 0) {
        const auto want = static_cast<DWORD>(
            std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
        DWORD got = 0;
        if (::ReadFile(file, chunk.data(), want, &got, nullptr) == 0) {
            return {};
        }
        if (got == 0) {
            break;
        }
        bytes.append(std::span<const std::uint8_t>(chunk.data(), got));
        left -= got;
    }
    return bytes;
}

bool isDotEntry(const char* name) {
    const std::string_view entry = name;
    return entry == "." || entry == "..";
}

} // namespace

ByteBuffer readFileBytes(const Text& path) {
    if (!isFilePath(path)) {
        return {};
    }
    // Others may read the file meanwhile, but not write it.
    FileHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || !isRegularFile(file.get()) || ::GetFileSizeEx(file.get(), &size) == 0 ||
        size.QuadPart <= 0 || size.QuadPart > services::maximumFileBytes) {
        return {};
    }
    return readWhole(file.get(), size.QuadPart);
}

bool writeFileBytes(const Text& path, std::span<const ByteBuffer* const> buffers) {
    if (!isFilePath(path)) {
        return false;
    }
    // No sharing while it is written. A link at the name is opened as itself and refused, never
    // followed; the file is emptied only once it is known to be a plain file.
    FileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid() || !isRegularFile(file.get()) || ::SetEndOfFile(file.get()) == 0) {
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
    return isFilePath(path) && ::DeleteFileA(path.c_str()) != 0;
}

bool fileExists(const Text& path) {
    if (!isFilePath(path)) {
        return false;
    }
    // The system's own search: "*" and "?" in the last part are patterns, and a folder counts.
    WIN32_FIND_DATAA entry{};
    const HANDLE search = ::FindFirstFileA(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool found = !isDotEntry(entry.cFileName);
    while (!found && ::FindNextFileA(search, &entry) != 0) {
        found = !isDotEntry(entry.cFileName);
    }
    ::FindClose(search);
    return found;
}

bool entrySpelledExactly(const Text& path) {
    const std::string_view name = services::lastPathPart(path.bytes());
    // A name with "*" or "?" is a pattern to the system's search, and no file holds them.
    if (!isFilePath(path) || name.find_first_of("*?") != std::string_view::npos) {
        return false;
    }
    WIN32_FIND_DATAA entry{};
    const HANDLE search = ::FindFirstFileA(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::FindClose(search);
    return name == std::string_view(entry.cFileName);
}

} // namespace zanvik
