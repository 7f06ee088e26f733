/*
 * Turns picture bytes into a window icon. Bytes with an icon-file header are parsed directly: the
 * directory entry whose width is closest to the system icon width, deepest colour on ties, goes to
 * CreateIconFromResourceEx so the image keeps its own mask. Anything else, or an icon file with no
 * usable entry, is decoded into a Bitmap. That Bitmap becomes an icon with every pixel forced
 * opaque and a separate monochrome mask bitmap.
 */
#include "foundation/windows/win32/iconpicture.h"

#include "foundation/pictures/decodepicture.h"

#include <cstdint>
#include <vector>

namespace zanvik::win32 {
namespace {

// The icon file's 6-byte header: reserved 0, type 1 (icon), then the image count.
bool isIconFile(const ByteBuffer& bytes) {
    const auto* data = bytes.data();
    // Requires more than the header and a non-zero image count.
    return bytes.length() > 6 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0 &&
           (data[4] != 0 || data[5] != 0);
}

// The image of the icon file that suits a window's icon best: the one nearest the system's
// icon size, the deepest colour among those.
HICON iconFromIconFile(const ByteBuffer& bytes) {
    const std::uint8_t* data = bytes.data();
    const auto size = static_cast<std::size_t>(bytes.length());
    // Little-endian reads. Callers must keep at+1, or at+3 for dword, inside the buffer.
    const auto word = [data](std::size_t at) { return data[at] | (data[at + 1] << 8); };
    const auto dword = [data, &word](std::size_t at) {
        return static_cast<std::uint32_t>(word(at)) |
               (static_cast<std::uint32_t>(word(at + 2)) << 16);
    };
    const int wanted = GetSystemMetrics(SM_CXICON);
    const std::size_t count = static_cast<std::size_t>(word(4));
    std::size_t best = count;
    int bestDistance = 0;
    int bestDepth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        // Entries are 16 bytes each after the 6-byte header, and a directory cut short by the end
        // of the buffer stops the scan.
        if (entry + 16 > size) {
            break;
        }
        const std::uint32_t length = dword(entry + 8);
        const std::uint32_t offset = dword(entry + 12);
        // Skips an entry whose image is empty or would run past the buffer; comparing against size
        // - offset avoids overflowing offset + length.
        if (offset >= size || length > size - offset || length == 0) {
            continue;
        }
        // A width byte of 0 means 256. With a 32-pixel system icon, entries of 16, 32 and 48 give
        // distances 16, 0 and 16, so 32 wins. Of two 32-wide entries at 8 and 32 bits, the 32-bit
        // one is picked.
        const int width = data[entry] == 0 ? 256 : data[entry];
        const int distance = width > wanted ? width - wanted : wanted - width;
        const int depth = word(entry + 6);
        if (best == count || distance < bestDistance ||
            (distance == bestDistance && depth > bestDepth)) {
            best = i;
            bestDistance = distance;
            bestDepth = depth;
        }
    }
    // If best still equals count, no entry was usable.
    if (best == count) {
        return nullptr;
    }
    const std::size_t entry = 6 + 16 * best;
    // The image bytes of an icon file are what an icon resource holds; the system reads them
    // only.
    auto* image = const_cast<std::uint8_t*>(data + dword(entry + 12));
    return CreateIconFromResourceEx(image, dword(entry + 8), TRUE, 0x00030000, 0, 0,
                                    LR_DEFAULTCOLOR);
}

HICON iconFromBitmap(const Bitmap& bitmap) {
    HDC screen = GetDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bitmap.width;
    info.bmiHeader.biHeight = -bitmap.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> opaque(bitmap.pixels);
    for (auto& pixel : opaque) {
        // Forces alpha to 255, so the icon ignores the picture's transparency.
        pixel |= 0xFF000000u;
    }
    HBITMAP colour =
        CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, opaque.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(bitmap.width, bitmap.height, 1, 1, nullptr);
    HICON icon = nullptr;
    if (colour != nullptr && mask != nullptr) {
        ICONINFO parts{TRUE, 0, 0, mask, colour};
        icon = CreateIconIndirect(&parts);
    }
    if (colour != nullptr) {
        DeleteObject(colour);
    }
    if (mask != nullptr) {
        DeleteObject(mask);
    }
    return icon;
}

} // namespace

HICON iconFromPictureBytes(const ByteBuffer& bytes) {
    if (isIconFile(bytes)) {
        if (HICON icon = iconFromIconFile(bytes)) {
            return icon;
        }
    }
    auto bitmap = decodePicture(bytes);
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels.size() !=
            static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height)) {
        return nullptr;
    }
    return iconFromBitmap(*bitmap);
}

} // namespace zanvik::win32
