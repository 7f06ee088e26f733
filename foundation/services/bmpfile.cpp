/*
 * Builds complete 24-bit BMP files in memory. bmpHeaders writes the 54 header bytes through put16
 * and put32. encodeBmp24 converts top-down 0xAARRGGBB rows into bottom-up blue, green, red rows,
 * one row at a time, through packRow. bmpFileFromRows appends rows that are already in the file's
 * form. Both first size the pixel data through pixelBytesOf and return an empty buffer when it
 * gives 0.
 */
#include "foundation/services/bmpfile.h"

#include "foundation/services/servicelimits.h"

#include <vector>

namespace zanvik {

namespace {

constexpr std::int64_t fileHeaderBytes = 14;
constexpr std::int64_t infoHeaderBytes = 40;

// Little-endian, low byte first, as every BMP header field is stored.
void put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

// Writes the pixels (0xAARRGGBB) as blue, green, red bytes: the low three bytes of each value,
// four pixels at a time packed into three little-endian 32-bit words.
void packRow(const std::uint32_t* pixels, std::int32_t width, std::uint8_t* out) {
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4, out += 12) {
        const std::uint32_t p0 = pixels[x];
        const std::uint32_t p1 = pixels[x + 1];
        const std::uint32_t p2 = pixels[x + 2];
        const std::uint32_t p3 = pixels[x + 3];
        // Word 0 holds p0's blue, green and red, then p1's blue. Word 1 holds p1's green and red,
        // then p2's blue and green. Word 2 holds p2's red, then p3's three bytes. Written low byte
        // first, the twelve bytes are B G R for four pixels in order; for example, p0 = 0x00112233
        // gives 33 22 11.
        const std::uint32_t words[3] = {(p0 & 0xFFFFFFU) | (p1 << 24),
                                        ((p1 >> 8) & 0xFFFFU) | (p2 << 16),
                                        ((p2 >> 16) & 0xFFU) | (p3 << 8)};
        for (int i = 0; i < 3; ++i) {
            put32(out + 4 * i, words[i]);
        }
    }
    // These are the 0 to 3 pixels left over. Row padding past 3 * width is never written here, so
    // it keeps the caller's zeros.
    for (; x < width; ++x, out += 3) {
        out[0] = static_cast<std::uint8_t>(pixels[x]);
        out[1] = static_cast<std::uint8_t>(pixels[x] >> 8);
        out[2] = static_cast<std::uint8_t>(pixels[x] >> 16);
    }
}

// The pixel data size of a picture, or 0 when it has no pixels or its file would be too large.
std::int64_t pixelBytesOf(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // With width 3: 12 bytes a row. Multiplying as 64-bit keeps large sizes from wrapping before
    // the limit check.
    const std::int64_t pixelBytes = bmpRowBytes(width) * height;
    return fileHeaderBytes + infoHeaderBytes + pixelBytes > services::maximumCaptureBytes
               ? 0
               : pixelBytes;
}

} // namespace

std::int64_t bmpRowBytes(std::int32_t width) {
    // The 64-bit product cannot overflow. Width 3 gives 103 / 32 * 4 = 12 (9 pixel bytes and 3
    // padding); width 5 gives 16.
    return (24 * std::int64_t{width} + 31) / 32 * 4;
}

std::array<std::uint8_t, bmpHeadersBytes> bmpHeaders(std::int32_t width, std::int32_t height,
                                                     std::uint32_t pixelBytes) {
    std::array<std::uint8_t, bmpHeadersBytes> header{};
    header[0] = 'B';
    header[1] = 'M';
    // The file size is the headers plus the pixel data. The reserved fields, compression,
    // resolutions and colour counts stay zero from the value-initialised array.
    put32(&header[2], static_cast<std::uint32_t>(bmpHeadersBytes + pixelBytes));
    put32(&header[10], static_cast<std::uint32_t>(bmpHeadersBytes));
    put32(&header[14], static_cast<std::uint32_t>(infoHeaderBytes));
    put32(&header[18], static_cast<std::uint32_t>(width));
    put32(&header[22], static_cast<std::uint32_t>(height));
    put16(&header[26], 1);
    put16(&header[28], 24);
    put32(&header[34], pixelBytes);
    return header;
}

ByteBuffer encodeBmp24(std::int32_t width, std::int32_t height, const PixelRowSource& rowAt) {
    const std::int64_t pixelBytes = pixelBytesOf(width, height);
    if (pixelBytes == 0) {
        return {};
    }
    const std::int64_t rowBytes = bmpRowBytes(width);
    ByteBuffer file;
    file.reserve(static_cast<std::size_t>(fileHeaderBytes + infoHeaderBytes + pixelBytes));
    file.append(bmpHeaders(width, height, static_cast<std::uint32_t>(pixelBytes)));
    // One row at a time through a small buffer: the file is written once, with no zero fill.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes), 0);
    // The last source row, y = height - 1, is written first because the file is bottom-up.
    for (std::int32_t y = height - 1; y >= 0; --y) {
        packRow(rowAt(y), width, row.data());
        file.append(row);
    }
    return file;
}

ByteBuffer encodeBmp24(const Bitmap& bitmap) {
    // Negative sizes count as 0 here, so a picture with width -2 and no pixels passes this check
    // and is then refused by pixelBytesOf.
    if (bitmap.pixels.size() !=
        static_cast<std::size_t>(std::max(bitmap.width, 0)) * std::max(bitmap.height, 0)) {
        return {};
    }
    return encodeBmp24(bitmap.width, bitmap.height, [&bitmap](std::int32_t y) {
        // Row y starts y * width pixels into the top-down pixel vector.
        return bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width;
    });
}

ByteBuffer bmpFileFromRows(std::int32_t width, std::int32_t height,
                           std::span<const std::uint8_t> bottomUpRows) {
    const std::int64_t pixelBytes = pixelBytesOf(width, height);
    // The span must hold exactly the padded size; a 2 x 2 picture needs two 8-byte rows, 16 bytes.
    if (pixelBytes == 0 || static_cast<std::int64_t>(bottomUpRows.size()) != pixelBytes) {
        return {};
    }
    ByteBuffer file;
    file.reserve(static_cast<std::size_t>(fileHeaderBytes + infoHeaderBytes + pixelBytes));
    file.append(bmpHeaders(width, height, static_cast<std::uint32_t>(pixelBytes)));
    file.append(bottomUpRows);
    return file;
}

} // namespace zanvik
