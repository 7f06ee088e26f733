/*
 * Checks the PCX decoder with files that ImageMagick writes and with files built byte by byte
 * through pcxFile. The ImageMagick rows must decode exactly, and their layout field confirms the
 * plane count that ImageMagick chose. The hand-built files check one-bit pixels and run-length
 * runs that cross rows or are empty. Each hostile row changes one thing in a valid 2 × 1 file
 * through with or patched, and every one must be refused by both decodePcx and decodePicture.
 */
#include "foundation/pictures/decodepicture.h"
#include "foundation/pictures/pcxdecoder.h"
#include "tests/foundation/pictures/picturefiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik {
namespace {

using testing::ByteFixture;
using testing::decodesAs;
using testing::EncodedCase;
using testing::encodeWithImageMagick;
using testing::HostileCase;
using testing::patched;
using testing::testPattern;

class PcxFromImageMagick : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(PcxFromImageMagick, DecodesEveryPixel) {
    const EncodedCase& c = GetParam();
    EXPECT_TRUE(decodesAs(c, decodePcx, c.picture));
}

// The number of colour planes (offset 65) that ImageMagick must have written.
std::vector<testing::FileField> planes(std::uint32_t count) {
    // A single byte at offset 65 of the 128-byte header, which encodedBytes reads and compares
    // with count.
    return {{65, 1, count}};
}

// EightBitsWithRuns is 90 × 60 in blocks of 30 equal pixels, giving long runs of one index. None
// of these rows sets a tolerance, so every pixel must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PcxFromImageMagick,
    ::testing::Values(EncodedCase{.name = "EightBitsWithPalette",
                                  .picture = testPattern(7, 5, 35),
                                  .arguments = "-type palette PCX:out.pcx",
                                  .layout = planes(1)},
                      EncodedCase{.name = "EightBitsWithRuns",
                                  .picture = testing::enlarged(testPattern(3, 2, 6), 30),
                                  .arguments = "-type palette PCX:out.pcx",
                                  .layout = planes(1)},
                      EncodedCase{.name = "ThreePlanes",
                                  .picture = testPattern(7, 5, 35),
                                  .arguments = "PCX:out.pcx",
                                  .layout = planes(3)}),
    testing::rowName);

// Header values for pcxFile. Right and bottom are the last column and row, so a file is right + 1
// pixels wide and bottom + 1 high. The data bytes are written as given, already run-length
// encoded.
struct PcxFields {
    std::uint8_t version = 5;
    std::uint8_t bits = 8;
    std::uint8_t planes = 1;
    std::uint16_t right = 1; // width - 1
    std::uint16_t bottom = 0;
    std::uint16_t bytesPerLine = 2;
    std::vector<std::uint8_t> data;
    // When true, pcxFile appends the 0x0C marker and a 256-entry colour table after the data.
    bool palette = true;
};

// A PCX file built by hand; its colour table maps index i to (i, 255 - i, 7).
ByteBuffer pcxFile(const PcxFields& f) {
    ByteFixture file;
    // Manufacturer byte 0x0A, the version, encoding 1 (run-length) and bits per pixel, then left,
    // top, right and bottom as little-endian 16-bit values that end at offset 12.
    file.bytes({0x0A, f.version, 1, f.bits}).u16(0).u16(0).u16(f.right).u16(f.bottom);
    // Zeros up to offset 65, then the plane count, then bytes per line at 66 and 67, then zeros to
    // the header's end at 128, where the data starts.
    file.zeros(65 - 12).u8(f.planes).u16(f.bytesPerLine).zeros(128 - 68);
    for (std::uint8_t byte : f.data) {
        file.u8(byte);
    }
    if (f.palette) {
        file.u8(0x0C);
        for (int i = 0; i < 256; ++i) {
            file.bytes({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7});
        }
    }
    return file.buffer();
}

std::uint32_t entry(std::uint32_t i) {
    // The table entry for index i as an opaque ARGB pixel; for example, entry(5) is 0xFF05FA07.
    return 0xFF000007u | i << 16 | (255 - i) << 8;
}

TEST(PcxDecoder, OneBitSetIsWhite) {
    // A 10 × 2 picture, one bit per pixel, two bytes per row. 0xA0 and 0x40 are literal bytes for
    // row 0 because both are below 0xC0; 0xC2 0xFF is a run of two 0xFF bytes that fills row 1.
    const ByteBuffer bytes = pcxFile({.version = 3,
                                      .bits = 1,
                                      .right = 9,
                                      .bottom = 1,
                                      .data = {0xA0, 0x40, 0xC2, 0xFF},
                                      .palette = false});
    const auto bitmap = decodePicture(bytes);
    ASSERT_TRUE(bitmap.has_value());
    constexpr std::uint32_t w = 0xFFFFFFFF;
    constexpr std::uint32_t b = 0xFF000000;
    // Row 0 reads the bits 1010000001, most significant first, so set bits give white and clear
    // bits give black. The remaining six bits of 0x40 fall past the width, and row 1 is all set.
    EXPECT_EQ(*bitmap,
              (Bitmap{10, 2, {w, b, w, b, b, b, b, b, b, w, w, w, w, w, w, w, w, w, w, w}}));
}

TEST(PcxDecoder, RunsMayCrossRowsAndBeEmpty) {
    // Two rows of two: a run of three 5s crosses into the second row; a run of none adds nothing.
    const ByteBuffer bytes = pcxFile({.bottom = 1, .data = {0xC3, 5, 0xC0, 9, 0xC1, 200}});
    const auto bitmap = decodePcx(bytes.bytes());
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(*bitmap, (Bitmap{2, 2, {entry(5), entry(5), entry(5), entry(200)}}));
}

class HostilePcx : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePcx, IsNoPicture) {
    EXPECT_FALSE(decodePcx(GetParam().bytes.bytes()).has_value());
    EXPECT_FALSE(decodePicture(GetParam().bytes).has_value());
}

// A valid 2 × 1 picture of indices 1 and 2 with the default header; each hostile row below alters
// one thing in it.
const PcxFields twoPixels{.data = {1, 2}};

// Takes the fields by value, so twoPixels itself stays unchanged for the following rows.
PcxFields with(PcxFields fields, auto change) {
    change(fields);
    return fields;
}

// PaletteMarkerWrong overwrites the byte after the two data bytes at 128 and 129, where 0x0C
// stands. RightBeforeLeft writes 5 into the left edge at offset 4, past the right edge 1.
// HeaderOnly keeps 100 of the 128 header bytes.
INSTANTIATE_TEST_SUITE_P(
    Headers, HostilePcx,
    ::testing::Values(
        HostileCase{"NoPalette", pcxFile(with(twoPixels, [](auto& f) { f.palette = false; }))},
        HostileCase{"PaletteMarkerWrong", patched(pcxFile(twoPixels), 128 + 2, 0x0B, 1)},
        HostileCase{"DataEndsEarly", pcxFile(with(twoPixels, [](auto& f) { f.data = {1}; }))},
        HostileCase{"RunCutInHalf", pcxFile(with(twoPixels,
                                                 [](auto& f) {
                                                     // 0xC1 announces a run, but no value byte follows
                                                     // it.
                                                     f.data = {1, 0xC1};
                                                 }))},
        HostileCase{"RowsLongerThanTheData",
                    pcxFile(with(twoPixels, [](auto& f) { f.bottom = 4000; }))},
        HostileCase{"Huge", pcxFile(with(twoPixels,
                                         [](auto& f) {
                                             // Claims a 65536 × 65536 picture.
                                             f.right = f.bottom = 65535;
                                             f.bytesPerLine = 65535;
                                         }))},
        HostileCase{"RightBeforeLeft", patched(pcxFile(twoPixels), 4, 5, 2)},
        HostileCase{"RowBytesTooFewForTheWidth",
                    pcxFile(with(twoPixels, [](auto& f) { f.bytesPerLine = 1; }))},
        HostileCase{"TwoPlanes", pcxFile(with(twoPixels, [](auto& f) { f.planes = 2; }))},
        HostileCase{"OneBitFourPlanes", pcxFile(with(twoPixels,
                                                     [](auto& f) {
                                                         // Four one-bit planes, a combination that must be
                                                         // refused just as TwoPlanes is.
                                                         f.version = 3;
                                                         f.bits = 1;
                                                         f.planes = 4;
                                                     }))},
        HostileCase{"HeaderOnly", testing::truncated(pcxFile(twoPixels), 100)}),
    testing::rowName);

} // namespace
} // namespace zanvik
