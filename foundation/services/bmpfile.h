#pragma once

#include "foundation/pictures/bitmap.h"
#include "foundation/values/bytebuffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

// The 24-bit BMP file of a capture, the same bytes on every system: the 14-byte file header
// ("BM", file size, two zero reserved fields, pixel data offset 54), the 40-byte information
// header (width, positive height for bottom-up rows, 1 plane, 24 bits, no compression, the
// pixel data size, zero resolutions and colour counts), then the rows from the bottom up, each
// pixel blue, green, red, each row padded with zero bytes to a multiple of 4. No colour table.
namespace zanvik {

inline constexpr std::size_t bmpHeadersBytes = 54;

// The byte count of one row of 24-bit pixels in a BMP file: 3 bytes a pixel, rounded up to a
// multiple of 4.
std::int64_t bmpRowBytes(std::int32_t width);

// The two headers of a 24-bit bottom-up BMP file with this many bytes of pixel data.
std::array<std::uint8_t, bmpHeadersBytes> bmpHeaders(std::int32_t width, std::int32_t height,
                                                     std::uint32_t pixelBytes);

// The pixels of one row, top row 0: width values 0xAARRGGBB.
using PixelRowSource = std::function<const std::uint32_t*(std::int32_t y)>;

// The picture as a complete 24-bit BMP file; alpha is dropped. Empty for a picture without
// pixels or one whose file would exceed services::maximumCaptureBytes.
ByteBuffer encodeBmp24(std::int32_t width, std::int32_t height, const PixelRowSource& rowAt);
ByteBuffer encodeBmp24(const Bitmap& bitmap);

// The file for pixel data that is already in the file's form (bottom-up rows of blue, green,
// red, each padded to bmpRowBytes), as the system's own device-independent bitmaps are. Empty
// when the sizes do not fit the data or the limit.
ByteBuffer bmpFileFromRows(std::int32_t width, std::int32_t height,
                           std::span<const std::uint8_t> bottomUpRows);

} // namespace zanvik
