/*
 * Checks the PNG decoder against ImageMagick-written files of each colour type and depth, and
 * against damaged headers. The decoder blends onto white, so each encoded row expects onWhite of
 * its picture, which for an opaque picture is the picture itself; no row has a tolerance. The
 * hostile rows start from one 40 × 30 file and either cut it or rewrite its IHDR size through
 * withSize. withSize recomputes the header's CRC with zlib so that the size is the only thing
 * changed. Each hostile row must be refused by decodePng and by decodePicture.
 */
#include "foundation/pictures/decodepicture.h"
#include "foundation/pictures/pngdecoder.h"
#include "tests/foundation/pictures/picturefiles.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace zanvik {
namespace {

using testing::decodesAs;
using testing::EncodedCase;
using testing::encodeWithImageMagick;
using testing::greyed;
using testing::HostileCase;
using testing::onWhite;
using testing::patched;
using testing::testPattern;
using testing::truncated;

// Grey levels that a depth of `bits` holds exactly.
Bitmap greyLevels(std::int32_t width, std::int32_t height, int bits) {
    Bitmap bitmap{width, height, {}};
    // levels is the largest value the depth stores: 1, 3 or 15 for the depths used here.
    const std::uint32_t levels = (1u << bits) - 1;
    for (std::uint32_t n = 0; n < static_cast<std::uint32_t>(width * height); ++n) {
        // Since 255 divides by 1, 3 and 15, each level is exact. With 2 bits, n = 0, 1 and 2 give
        // 1, 0 and 3 times 85, that is 85, 0 and 255. The step 7 is odd, so every levels + 1
        // consecutive pixels go through every level.
        const std::uint32_t level = (n * 7 + 1) % (levels + 1) * 255 / levels;
        bitmap.pixels.push_back(0xFF000000u | level << 16 | level << 8 | level);
    }
    return bitmap;
}

// Some pixels fully transparent, the others opaque: what a palette's transparency chunk holds.
Bitmap withHoles(Bitmap bitmap) {
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 3) {
        // Pixels 0, 3, 6 and so on lose their alpha and become fully transparent, so onWhite
        // expects them white.
        bitmap.pixels[i] &= 0x00FFFFFF;
    }
    return bitmap;
}

class PngFromImageMagick : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(PngFromImageMagick, DecodesEveryPixelOntoWhite) {
    const EncodedCase& c = GetParam();
    EXPECT_TRUE(decodesAs(c, decodePng, onWhite(c.picture)));
}

// PNG colour type 0 is greyscale without alpha; the row's depth goes in as bit-depth.
std::string grey(int bits) {
    return "-define png:color-type=0 -define png:bit-depth=" + std::to_string(bits) +
           " PNG:out.png";
}

// The rows give only a name, a picture and arguments, so their tolerance is 0. The interlaced
// pictures are 13 × 11, not a multiple of 8 in either direction, so the 8 × 8 interlace grid ends
// in partial cells.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngFromImageMagick,
    ::testing::Values(
        EncodedCase{"Rgb8", testPattern(5, 3, 15), "PNG24:out.png"},
        EncodedCase{"Rgb16", testPattern(5, 3, 15), "PNG48:out.png"},
        EncodedCase{"Palette", testPattern(7, 5, 35), "PNG8:out.png"},
        EncodedCase{"PaletteWithTransparency", withHoles(testPattern(7, 5, 35)), "PNG8:out.png"},
        EncodedCase{"Rgba8", testPattern(9, 5, 45, true), "PNG32:out.png"},
        EncodedCase{"Rgba16", testPattern(9, 5, 45, true), "PNG64:out.png"},
        EncodedCase{"Grey1", greyLevels(11, 3, 1), grey(1)},
        EncodedCase{"Grey2", greyLevels(7, 3, 2), grey(2)},
        EncodedCase{"Grey4", greyLevels(7, 3, 4), grey(4)},
        EncodedCase{"Grey8", greyed(testPattern(7, 3, 21)), grey(8)},
        EncodedCase{"Grey16", greyed(testPattern(7, 3, 21)), grey(16)},
        EncodedCase{"GreyAlpha8", greyed(testPattern(7, 3, 21, true)),
                    "-define png:color-type=4 -define png:bit-depth=8 PNG:out.png"},
        EncodedCase{"Interlaced", testPattern(13, 11, 143), "-interlace PNG PNG24:out.png"},
        EncodedCase{"InterlacedWithAlpha", testPattern(13, 11, 143, true),
                    "-interlace PNG PNG32:out.png"}),
    testing::rowName);

TEST(PngDecoder, BlendsOntoWhiteByTheRule) {
    // alpha 128 over red 200: 128/255 × 200 + 127/255 × 255 = 227.4 → 227; blue 0 → 127.
    const Bitmap half{1, 1, {0x80C8FF00}};
    const auto bitmap = decodePng(encodeWithImageMagick(half, "PNG32:out.png").bytes());
    ASSERT_TRUE(bitmap.has_value());
    // Green 255 stays 255 at any alpha, and the result is opaque.
    EXPECT_EQ(bitmap->pixels, std::vector<std::uint32_t>{0xFFE3FF7F});
}

// The same PNG with a new width and height written into its header, and the header's checksum
// made right again so that libpng reads on.
ByteBuffer withSize(const ByteBuffer& png, std::uint32_t width, std::uint32_t height) {
    // PNG stores numbers big-endian while patched writes little-endian, so each value is
    // byte-swapped first.
    const auto bigEndian = [](std::uint32_t value) { return __builtin_bswap32(value); };
    // The IHDR chunk follows the 8-byte signature and its own length and type fields, putting the
    // width at offset 16 and the height at 20.
    ByteBuffer resized = patched(patched(png, 16, bigEndian(width), 4), 20, bigEndian(height), 4);
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is stored
    // at offset 29.
    const auto crc = static_cast<std::uint32_t>(crc32(0, resized.data() + 12, 17));
    return patched(resized, 29, bigEndian(crc), 4);
}

class HostilePng : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePng, IsNoPicture) {
    EXPECT_FALSE(decodePng(GetParam().bytes.bytes()).has_value());
    EXPECT_FALSE(decodePicture(GetParam().bytes).has_value());
}

// A 40 × 30 file built once before any test runs.
const ByteBuffer small = encodeWithImageMagick(testPattern(40, 30, 1200), "PNG24:out.png");

// CutBeforeThePixels keeps 33 bytes: the signature and the whole 25-byte IHDR chunk.
// ClaimsMoreRowsThanItHolds keeps the width 40 but claims 60 rows over data for 30.
// HeaderChecksumWrong writes the real size with a fresh CRC and then sets the CRC's first byte to
// 0. BitDepthThree writes 3 into the depth byte at offset 24.
INSTANTIATE_TEST_SUITE_P(
    Headers, HostilePng,
    ::testing::Values(HostileCase{"CutInHalf", truncated(small, small.bytes().size() / 2)},
                      HostileCase{"CutBeforeThePixels", truncated(small, 33)},
                      HostileCase{"SignatureOnly", truncated(small, 8)},
                      HostileCase{"Huge", withSize(small, 65535, 65535)},
                      HostileCase{"JustOverTheLimit", withSize(small, 8000, 8001)},
                      HostileCase{"MoreRowsThanDeflateCanHold", withSize(small, 4000, 4000)},
                      HostileCase{"ClaimsMoreRowsThanItHolds", withSize(small, 40, 60)},
                      HostileCase{"ZeroWidth", withSize(small, 0, 30)},
                      HostileCase{"HeaderChecksumWrong",
                                  patched(withSize(small, 40, 30), 29, 0, 1)},
                      HostileCase{"BitDepthThree", patched(small, 24, 3, 1)}),
    testing::rowName);

} // namespace
} // namespace zanvik
