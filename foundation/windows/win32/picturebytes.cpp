/*
 * Reads a picture's bytes from one of two places. A path starting with ":/" is looked up among the
 * program's own RCDATA resources, and any other path is read from disk as a whole file. Each
 * failure gives an empty ByteBuffer: an empty path, a missing resource or file, an unreadable
 * size, a size not below 0x7FFFFFFF bytes, or a short read. Callers need only test for emptiness.
 */
#include "foundation/windows/picturebytes.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/win32/win32api.h"

#include <cstdint>
#include <string>

namespace zanvik {
namespace {

// ":/set/name" is the program's RCDATA resource named "set/name" (the asset libraries compile
// their pictures in under those names).
constexpr std::string_view resourcePrefix = ":/";

// The name arrives without the prefix, so ":/icons/ok" is looked up as "icons/ok" in the program's
// own module.
ByteBuffer readResource(std::string_view name) {
    const std::string resourceName(name);
    HMODULE program = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(program, resourceName.c_str(), MAKEINTRESOURCEA(10)); // RT_RCDATA
    if (found == nullptr) {
        return {};
    }
    const DWORD size = SizeofResource(program, found);
    HGLOBAL loaded = LoadResource(program, found);
    // When the load fails, LockResource is skipped, and the result is an empty buffer, as for a
    // missing resource.
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return ByteBuffer(static_cast<const std::uint8_t*>(bytes), size);
}

ByteBuffer readFile(std::string_view utf8Path) {
    // The UTF-8 path is converted by gbkFromUtf8 because CreateFileA is the ANSI call.
    const Text path = gbkFromUtf8(utf8Path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    LARGE_INTEGER size{};
    std::string content;
    // The file is read whole or not at all. A size that cannot be read, is negative or reaches
    // 0x7FFFFFFF is refused, so the count always fits the DWORD that ReadFile takes.
    bool whole =
        GetFileSizeEx(file, &size) != 0 && size.QuadPart >= 0 && size.QuadPart < 0x7FFFFFFF;
    if (whole) {
        content.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file counts as read without calling ReadFile. Otherwise a short read fails the
        // whole file.
        whole =
            content.empty() || (ReadFile(file, content.data(), static_cast<DWORD>(content.size()),
                                         &read, nullptr) != 0 &&
                                read == content.size());
    }
    // The handle is closed on every path once the open succeeded.
    CloseHandle(file);
    return whole ? ByteBuffer::fromString(content) : ByteBuffer();
}

} // namespace

ByteBuffer readPictureBytes(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    if (path.starts_with(resourcePrefix)) {
        return readResource(path.substr(resourcePrefix.size()));
    }
    return readFile(path);
}

} // namespace zanvik
