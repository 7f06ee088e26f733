// The 24-bit BMP file of a capture, from a plain Bitmap or from rows already in the file's form:
// the same bytes on every system.
#include "foundation/services/bmpfile.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace zanvik {
namespace {

// Builds the value little-endian: byte i of the field is shifted left by 8 * i, so the stored
// bytes 42 4D at offset 0 read as 0x4D42.
std::uint32_t field(const ByteBuffer& file, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= std::uint32_t{file[at + i]} << (8 * i);
    }
    return value;
}

// A picture whose every pixel differs from its neighbours: 0xAARRGGBB with the alpha set.
Bitmap testPicture(std::int32_t width, std::int32_t height) {
    // Pixels are pushed row by row from the top, so pixel (x, y) sits at index y * width + x. The
    // alpha bit is set so the tests can see that the encoder leaves alpha out.
    Bitmap picture{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            picture.pixels.push_back(0x80000000U | static_cast<std::uint32_t>(x * 40) << 16 |
                                     static_cast<std::uint32_t>(y * 50) << 8 |
                                     static_cast<std::uint32_t>(x + y + 1));
        }
    }
    return picture;
}

struct SizeCase {
    std::int32_t width;
    std::int32_t height;
    // Width 5 gives 15 bytes, rounded up to 16; width 184 gives 552, which needs no padding.
    std::uint32_t rowBytes;  // 3 bytes a pixel, padded to a multiple of 4
    std::uint32_t fileBytes; // 54 + rowBytes * height
};

// The widths give 1, 3, 0, 1 and 0 padding bytes, so each amount of padding seen here is checked.
// The 184x200 case is the size of the picture in the capture tests: 54 + 552 * 200 = 110454.
constexpr SizeCase sizes[] = {
    {1, 1, 4, 58}, {3, 2, 12, 78}, {4, 1, 12, 66}, {5, 3, 16, 102}, {184, 200, 552, 110454},
};

TEST(BmpFile, HeadersFollowTheCaptureLayout) {
    for (const SizeCase& c : sizes) {
        const ByteBuffer file = encodeBmp24(testPicture(c.width, c.height));
        // Stops this size before any header field is read beyond a buffer of the wrong length.
        ASSERT_EQ(static_cast<std::uint32_t>(file.length()), c.fileBytes) << c.width;
        const struct {
            std::size_t at;
            std::size_t size;
            std::uint32_t value;
        } fields[] = {
            {0, 2, 0x4D42},
            {2, 4, c.fileBytes},
            {6, 4, 0},
            {10, 4, 54},
            {14, 4, 40},
            {18, 4, static_cast<std::uint32_t>(c.width)},
            {22, 4, static_cast<std::uint32_t>(c.height)},
            {26, 2, 1},
            {28, 2, 24},
            {30, 4, 0},
            {34, 4, c.fileBytes - 54},
            {38, 4, 0},
            {42, 4, 0},
            {46, 4, 0},
            {50, 4, 0},
        };
        for (const auto& f : fields) {
            EXPECT_EQ(field(file, f.at, f.size), f.value)
                << c.width << "x" << c.height << " @" << f.at;
        }
    }
}

TEST(BmpFile, PixelsAreBlueGreenRedFromTheBottomRowWithZeroPadding) {
    for (const SizeCase& c : sizes) {
        const Bitmap picture = testPicture(c.width, c.height);
        const ByteBuffer file = encodeBmp24(picture);
        ASSERT_EQ(static_cast<std::uint32_t>(file.length()), c.fileBytes);
        for (std::int32_t y = 0; y < c.height; ++y) {
            // BMP rows are stored bottom-up, so picture row y is file row height - 1 - y. For 3x2
            // with 12-byte rows, y 0 starts at 66 and y 1 at 54.
            const std::size_t row = 54 + std::size_t{c.rowBytes} * (c.height - 1 - y);
            for (std::int32_t x = 0; x < c.width; ++x) {
                const std::uint32_t pixel = picture.pixels[y * c.width + x];
                const std::size_t at = row + 3 * x;
                // Three little-endian bytes read as B | G << 8 | R << 16. This equals the pixel
                // without alpha only when the file holds blue, green, red in that order.
                ASSERT_EQ(field(file, at, 3), pixel & 0xFFFFFF) << x << "," << y;
            }
            // Every byte from 3 * width up to rowBytes must be zero; for width 5 that is only byte
            // 15 of the row.
            for (std::size_t pad = 3 * c.width; pad < c.rowBytes; ++pad) {
                ASSERT_EQ(file[row + pad], 0) << "row " << y;
            }
        }
    }
}

TEST(BmpFile, RowsInTheFilesFormGetTheSameHeaders) {
    for (const SizeCase& c : sizes) {
        const ByteBuffer encoded = encodeBmp24(testPicture(c.width, c.height));
        // Everything after the 54-byte header: the rows exactly as the encoder wrote them, padding
        // included.
        const std::span<const std::uint8_t> rows = encoded.bytes().subspan(54);
        EXPECT_EQ(bmpFileFromRows(c.width, c.height, rows), encoded) << c.width;
        // Rows that do not fit the size give nothing.
        EXPECT_TRUE(bmpFileFromRows(c.width, c.height, rows.first(rows.size() - 1)).empty());
    }
}

TEST(BmpFile, APictureWithoutPixelsGivesNothing) {
    // Zero width, zero width with a height, and 2x2 with three of the four pixels it needs.
    const Bitmap cases[] = {
        Bitmap{0, 0, {}}, Bitmap{0, 3, {}}, Bitmap{2, 2, {1, 2, 3}}, // fewer pixels than its size
    };
    for (const Bitmap& picture : cases) {
        EXPECT_TRUE(encodeBmp24(picture).empty()) << picture.width << "x" << picture.height;
    }
}

} // namespace
} // namespace zanvik
