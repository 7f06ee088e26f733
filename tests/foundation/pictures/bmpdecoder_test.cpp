/*
 * Tests decodeBmp in three ways. Files that ImageMagick writes in several depths and compressions
 * must decode to the pattern they were made from, once the header is found to hold the requested
 * depth and compression. Files built from BmpFields by bmpFile cover row order, palettes, bit
 * fields and RLE corner cases against exact expected bitmaps; each is a 14-byte file header, a
 * 40-byte info header, then masks, palette and raw pixel bytes. Damaged or out-of-range files must
 * yield no picture from decodeBmp or from decodePicture.
 */
#include "foundation/pictures/bmpdecoder.h"
#include "foundation/pictures/decodepicture.h"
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
using testing::enlarged;
using testing::HostileCase;
using testing::patched;
using testing::testPattern;
using testing::truncated;

class BmpFromImageMagick : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(BmpFromImageMagick, DecodesEveryPixel) {
    const EncodedCase& c = GetParam();
    EXPECT_TRUE(decodesAs(c, decodeBmp, c.picture));
}

// The depth (offset 28) and compression (offset 30) that ImageMagick must have written.
std::vector<testing::FileField> bmpLayout(std::uint32_t bits, std::uint32_t compression) {
    // The depth field is 2 bytes wide and the compression field 4, as in the info header, which
    // starts at byte 14 of the file.
    return {{28, 2, bits}, {30, 4, compression}};
}

// ImageMagick rounds 8-bit channels down to 5 or 6 bits, where we widen to the nearest value.
constexpr int narrowChannels = 8;

// BMP3 output gives the uncompressed (0) or RLE8 (1) forms, while the 16- and 32-bit subtypes are
// expected to carry bit-field masks (3); the layout check ties each case to the form it names.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpFromImageMagick,
    ::testing::Values(EncodedCase{.name = "TwentyFourBits",
                                  .picture = testPattern(5, 3, 15),
                                  .arguments = "BMP3:out.bmp",
                                  .layout = bmpLayout(24, 0)},
                      EncodedCase{.name = "EightBits",
                                  .picture = testPattern(7, 5, 35),
                                  .arguments = "-type palette -compress None BMP3:out.bmp",
                                  .layout = bmpLayout(8, 0)},
                      EncodedCase{.name = "FourBits",
                                  .picture = testPattern(9, 3, 10),
                                  .arguments = "-type palette BMP3:out.bmp",
                                  .layout = bmpLayout(4, 0)},
                      EncodedCase{.name = "OneBit",
                                  .picture = testPattern(11, 3, 2),
                                  .arguments = "-type palette BMP3:out.bmp",
                                  .layout = bmpLayout(1, 0)},
                      EncodedCase{.name = "Rle8",
                                  .picture = enlarged(testPattern(6, 4, 24), 5),
                                  .arguments = "-type palette -compress RLE BMP3:out.bmp",
                                  .layout = bmpLayout(8, 1)},
                      EncodedCase{.name = "Rgb565",
                                  .picture = testPattern(5, 3, 15),
                                  .arguments = "-define bmp:subtype=RGB565 BMP:out.bmp",
                                  .tolerance = narrowChannels,
                                  .layout = bmpLayout(16, 3)},
                      EncodedCase{.name = "Rgb555",
                                  .picture = testPattern(5, 3, 15),
                                  .arguments = "-define bmp:subtype=RGB555 BMP:out.bmp",
                                  .tolerance = narrowChannels,
                                  .layout = bmpLayout(16, 3)},
                      EncodedCase{.name = "Argb8888WithAlpha",
                                  .picture = testPattern(5, 3, 15, true),
                                  .arguments = "-define bmp:subtype=ARGB8888 BMP:out.bmp",
                                  .layout = bmpLayout(32, 3)}),
    testing::rowName);

// A bitmap file built field by field, with a 40-byte header unless told otherwise.
struct BmpFields {
    std::int32_t width = 2;
    // A negative value means rows stored top down; its magnitude is the picture height.
    std::int32_t height = 2;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    // Written as the header's colour count; fixtures with a palette set it to the palette's
    // length.
    std::uint32_t coloursUsed = 0;
    // Written as little-endian 32-bit words, so 0x00FF0000 is stored as bytes 00 00 FF 00, in
    // blue-green-red-reserved order, and stands for red.
    std::vector<std::uint32_t> palette;
    // Placed straight after the 40-byte header and before any palette, which is where bit-field
    // masks sit when the header is this short.
    std::vector<std::uint32_t> masks;
    // Copied as is, so rows must already be padded to whole 4-byte units; RLE fixtures put their
    // codes here.
    std::vector<std::uint8_t> pixels;
};

ByteBuffer bmpFile(const BmpFields& f) {
    ByteFixture info;
    // The fields are header size 40, width and height, one plane, the depth, the compression,
    // image size and both resolutions left 0, the colour count, and 0 important colours: 3×4 + 2×2
    // + 6×4 = 40 bytes.
    info.u32(40).u32(static_cast<std::uint32_t>(f.width)).u32(static_cast<std::uint32_t>(f.height));
    info.u16(1).u16(f.bits).u32(f.compression).u32(0).u32(0).u32(0).u32(f.coloursUsed).u32(0);
    for (std::uint32_t mask : f.masks) {
        info.u32(mask);
    }
    for (std::uint32_t colour : f.palette) {
        info.u32(colour);
    }
    // The pixels begin right after everything written so far: 14 + 40 = 54 for plain 24 bits, and
    // 14 + 40 + 12 = 66 with a three-entry palette or three masks.
    const auto offset = static_cast<std::uint32_t>(14 + info.size());
    ByteFixture file;
    // The file-size field is the offset plus the pixel bytes; the single zero u32 fills both
    // 16-bit reserved words.
    file.bytes({'B', 'M'}).u32(static_cast<std::uint32_t>(offset + f.pixels.size())).u32(0);
    // The pixel offset lands at byte 10, and the info header follows at byte 14.
    file.u32(offset).bytes(info.buffer());
    for (std::uint8_t byte : f.pixels) {
        file.u8(byte);
    }
    return file.buffer();
}

Bitmap picture(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels) {
    return Bitmap{width, height, std::move(pixels)};
}

struct FixtureCase {
    const char* name;
    BmpFields fields;
    Bitmap expected;
};

// Lets gtest name a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.name;
}

class BmpFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(BmpFixtures, DecodesAsExpected) {
    const auto bitmap = decodeBmp(bmpFile(GetParam().fields).bytes());
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(*bitmap, GetParam().expected);
}

// Decoded pixels are 0xAARRGGBB with full alpha, although the fixtures' palettes leave the top
// byte 0, so opaque output is part of what is checked.
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t green = 0xFF00FF00;
constexpr std::uint32_t blue = 0xFF0000FF;
constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t black = 0xFF000000;

// Pixel bytes are read in blue, green, red order, and rows are padded to 4 bytes. In TopDown24 the
// rows are 0,0,255 plus a pad (red) and 255,0,0 plus a pad (blue), and only the height's sign
// decides which is on top. In Rle8Jump, code 1,1 paints green at the bottom left, the jump 0,2,1,1
// moves right 1 and up 1 to x 2 of the top row, 1,0 paints red there, and 0,1 ends the picture. In
// Rle4, 2,0x01 alternates indices 0 and 1, and the absolute run 0,3 reads nibbles 2,1,0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpFixtures,
    ::testing::Values(
        // Negative height: rows stored from the top down.
        FixtureCase{"TopDown24",
                    {.width = 1, .height = -2, .pixels = {0, 0, 255, 0, 255, 0, 0, 0}},
                    picture(1, 2, {red, blue})},
        FixtureCase{"BottomUp24",
                    {.width = 1, .height = 2, .pixels = {0, 0, 255, 0, 255, 0, 0, 0}},
                    picture(1, 2, {blue, red})},
        FixtureCase{"TopDown8",
                    {.width = 2,
                     .height = -2,
                     .bits = 8,
                     .coloursUsed = 3,
                     .palette = {0x00FF0000, 0x0000FF00, 0x000000FF},
                     .pixels = {0, 1, 0, 0, 2, 2, 0, 0}},
                    picture(2, 2, {red, green, blue, blue})},
        // Bit fields after a 40-byte header: 10 bits a channel.
        FixtureCase{"TenBitFields",
                    {.width = 2,
                     .height = 1,
                     .bits = 32,
                     .compression = 3,
                     .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                     .pixels = {0xFF, 0x03, 0, 0, 0, 0, 0xF0, 0x3F}},
                    picture(2, 1, {blue, red})},
        FixtureCase{"Bgr32IgnoresTheFourthByte",
                    {.width = 1, .height = 1, .bits = 32, .pixels = {1, 2, 3, 0}},
                    picture(1, 1, {0xFF030201})},
        FixtureCase{"Default555",
                    {.width = 2, .height = 1, .bits = 16, .pixels = {0x00, 0x7C, 0x1F, 0x00}},
                    picture(2, 1, {red, blue})},
        // An index past the colour table is drawn black, never read outside it.
        FixtureCase{"IndexPastPalette",
                    {.width = 2,
                     .height = 1,
                     .bits = 8,
                     .coloursUsed = 1,
                     .palette = {0x00FFFFFF},
                     .pixels = {0, 200, 0, 0}},
                    picture(2, 1, {white, black})},
        // RLE4: a run of alternating indices, then an absolute run of three.
        FixtureCase{"Rle4",
                    {.width = 5,
                     .height = 1,
                     .bits = 4,
                     .compression = 2,
                     .coloursUsed = 3,
                     .palette = {0x00FF0000, 0x0000FF00, 0x000000FF},
                     .pixels = {2, 0x01, 0, 3, 0x21, 0x00, 0, 1}},
                    picture(5, 1, {red, green, blue, green, red})},
        // RLE8 with a jump: the skipped pixels stay black.
        FixtureCase{"Rle8Jump",
                    {.width = 3,
                     .height = 2,
                     .bits = 8,
                     .compression = 1,
                     .coloursUsed = 2,
                     .palette = {0x00FF0000, 0x0000FF00},
                     .pixels = {1, 1, 0, 2, 1, 1, 1, 0, 0, 1}},
                    picture(3, 2, {black, black, red, green, black, black})},
        // RLE pixels outside the picture are dropped, never written: ImageMagick runs its rows
        // into their padding.
        FixtureCase{"Rle8RunPastTheRowIsCut",
                    {.width = 2,
                     .height = 2,
                     .bits = 8,
                     .compression = 1,
                     .coloursUsed = 2,
                     .palette = {0x00FF0000, 0x0000FF00},
                     .pixels = {3, 1, 0, 0, 1, 0, 0, 1}},
                    picture(2, 2, {red, black, green, green})},
        FixtureCase{"Rle8AbsolutePastTheRowIsCut",
                    {.width = 1,
                     .height = 1,
                     .bits = 8,
                     .compression = 1,
                     .coloursUsed = 2,
                     .palette = {0x00FF0000, 0x0000FF00},
                     .pixels = {0, 3, 1, 0, 0, 0, 0, 1}},
                    picture(1, 1, {green})},
        FixtureCase{"Rle8RowsPastThePictureAreDropped",
                    {.width = 1,
                     .height = 1,
                     .bits = 8,
                     .compression = 1,
                     .coloursUsed = 2,
                     .palette = {0x00FF0000, 0x0000FF00},
                     .pixels = {1, 0, 0, 0, 1, 1, 0, 0, 9, 1}},
                    picture(1, 1, {red})},
        FixtureCase{"Rle8JumpPastThePicture",
                    {.width = 2,
                     .height = 2,
                     .bits = 8,
                     .compression = 1,
                     .coloursUsed = 1,
                     .palette = {0x00FF0000},
                     .pixels = {1, 0, 0, 2, 200, 200, 5, 0, 0, 1}},
                    picture(2, 2, {black, black, red, black})},
        // RLE8 whose data ends after its last row without the end-of-picture code.
        FixtureCase{"Rle8WithoutEndCode",
                    {.width = 2,
                     .height = 1,
                     .bits = 8,
                     .compression = 1,
                     .coloursUsed = 1,
                     .palette = {0x000000FF},
                     .pixels = {2, 0, 0, 0}},
                    picture(2, 1, {blue, blue})}),
    testing::rowName);

TEST(BmpDecoder, ReadsTheOs2CoreHeader) {
    ByteFixture file;
    // File size and reserved words are 0, which the decoder accepts; the pixel offset 14 + 12 + 6
    // = 32 points past two 3-byte colour entries.
    file.bytes({'B', 'M'}).u32(0).u32(0).u32(14 + 12 + 6);
    // The 12-byte OS/2 core header has a 16-bit width of 2 and height of 1, one plane and 1 bit a
    // pixel, with no compression or colour-count fields.
    file.u32(12).u16(2).u16(1).u16(1).u16(1);
    file.bytes({0, 0, 255, 255, 0, 0}); // colour table: red, blue (3 bytes each)
    // 0x40 is 0100 0000: the top bit gives pixel 0 index 0 (red), and the next bit gives pixel 1
    // index 1 (blue); three zero bytes pad the row to 4.
    file.bytes({0x40, 0, 0, 0});
    const auto bitmap = decodeBmp(file.buffer().bytes());
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(*bitmap, picture(2, 1, {red, blue}));
}

class HostileBmp : public ::testing::TestWithParam<HostileCase> {};

// These files are checked through decodePicture as well, so the general entry point must give no
// picture for them either.
TEST_P(HostileBmp, IsNoPicture) {
    EXPECT_FALSE(decodeBmp(GetParam().bytes.bytes()).has_value());
    EXPECT_FALSE(decodePicture(GetParam().bytes).has_value());
}

// Two rows of 2 × 3 = 6 bytes, each padded to 8, give 16 pixel bytes and a 70-byte file.
const BmpFields twoByTwo{.pixels = std::vector<std::uint8_t>(16, 0x80)};

// Takes the fields by value, so the change never touches twoByTwo, which later cases reuse.
BmpFields with(BmpFields fields, auto change) {
    change(fields);
    return fields;
}

// Builds an 8-bit RLE8 file with a one-entry black palette around the given codes. In
// RleEndsEarly, the run 2,0 fills the bottom row and 0,0 moves to the top row, but the data stops
// there. RleAbsolutePastTheData asks for four absolute bytes when two remain, and RleJumpCut's
// jump lacks its second offset byte.
ByteBuffer rle8(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> codes) {
    return bmpFile({.width = width,
                    .height = height,
                    .bits = 8,
                    .compression = 1,
                    .coloursUsed = 1,
                    .palette = {0},
                    .pixels = std::move(codes)});
}

// PixelsOneByteShort cuts the 70-byte file to 14 + 40 + 15 = 69 bytes. The two offset patches put
// the pixel start at 65536, past the end, or at 4, inside the file header. UnknownHeaderSize
// rewrites the header size at byte 14 as 64. SmallestHeight is INT32_MIN, whose negation does not
// fit an int32_t.
INSTANTIATE_TEST_SUITE_P(
    Headers, HostileBmp,
    ::testing::Values(
        HostileCase{"PixelsOneByteShort", truncated(bmpFile(twoByTwo), 14 + 40 + 15)},
        HostileCase{"OnlyTheFileHeader", truncated(bmpFile(twoByTwo), 14)},
        HostileCase{"InfoHeaderCut", truncated(bmpFile(twoByTwo), 30)},
        HostileCase{"PixelOffsetPastTheEnd", patched(bmpFile(twoByTwo), 10, 0x10000, 4)},
        HostileCase{"PixelOffsetInsideTheHeader", patched(bmpFile(twoByTwo), 10, 4, 4)},
        HostileCase{"ZeroWidth", bmpFile(with(twoByTwo, [](auto& f) { f.width = 0; }))},
        HostileCase{"NegativeWidth", bmpFile(with(twoByTwo, [](auto& f) { f.width = -2; }))},
        HostileCase{"ZeroHeight", bmpFile(with(twoByTwo, [](auto& f) { f.height = 0; }))},
        HostileCase{"SmallestHeight",
                    bmpFile(with(twoByTwo, [](auto& f) { f.height = INT32_MIN; }))},
        HostileCase{"Huge", bmpFile(with(twoByTwo, [](auto& f) { f.width = f.height = 65535; }))},
        HostileCase{"JustOverTheLimit", bmpFile(with(twoByTwo,
                                                     [](auto& f) {
                                                         // 8000 × 8001 = 64,008,000 pixels.
                                                         f.width = 8000;
                                                         f.height = 8001;
                                                     }))},
        HostileCase{"UnknownHeaderSize", patched(bmpFile(twoByTwo), 14, 64, 4)},
        HostileCase{"ThreeBits", bmpFile(with(twoByTwo, [](auto& f) { f.bits = 3; }))},
        HostileCase{"Rle8On24Bits", bmpFile(with(twoByTwo, [](auto& f) { f.compression = 1; }))},
        HostileCase{"JpegInside", bmpFile(with(twoByTwo, [](auto& f) { f.compression = 4; }))},
        HostileCase{"TooManyColours", bmpFile(with(twoByTwo,
                                                   [](auto& f) {
                                                       // 8 bits can index at most 256 colours, and no
                                                       // palette bytes follow this count of 100000.
                                                       f.bits = 8;
                                                       f.coloursUsed = 100000;
                                                   }))},
        HostileCase{"PaletteCut",
                    truncated(bmpFile({.bits = 8, .coloursUsed = 256}), 14 + 40 + 100)},
        HostileCase{"ScatteredMask",
                    bmpFile(with(twoByTwo,
                                 [](auto& f) {
                                     f.bits = 32;
                                     f.compression = 3;
                                     // The red mask 0x00FF00FF has a gap of eight zero bits
                                     // between two runs of ones, unlike the contiguous 10-bit
                                     // masks of TenBitFields.
                                     f.masks = {0x00FF00FF, 0x0000FF00, 0x000000FF};
                                 }))},
        HostileCase{"TopDownRle", rle8(2, -1, {2, 0, 0, 1})},
        HostileCase{"RleAbsolutePastTheData", rle8(4, 1, {0, 4, 1, 1})},
        HostileCase{"RleJumpCut", rle8(2, 2, {0, 2, 1})},
        HostileCase{"RleEndsEarly", rle8(2, 2, {2, 0, 0, 0})},
        HostileCase{"RleEmpty", rle8(2, 2, {})}),
    testing::rowName);

} // namespace
} // namespace zanvik
