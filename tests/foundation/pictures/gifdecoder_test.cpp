/*
 * Tests the GIF decoder on files ImageMagick writes (still, interlaced, transparent, GIF87a and a
 * three-frame animation) and on files built byte by byte with GifBuilder. GifBuilder writes a
 * header and an optional four-entry global colour table, then for each frame a graphic control
 * extension, an image descriptor and LZW data. The hand-built files check how frames are composed
 * on the canvas with their disposal and transparency, how off-screen frames and out-of-table
 * indices are handled, and that a cut animation keeps its complete frames. Damaged files must be
 * refused by decodeGif, decodePicture and decodeAnimation alike.
 */
#include "foundation/pictures/decodepicture.h"
#include "foundation/pictures/gifdecoder.h"
#include "tests/foundation/pictures/picturefiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik {
namespace {

using testing::ByteFixture;
using testing::decodesAs;
using testing::encodeAnimationWithImageMagick;
using testing::EncodedCase;
using testing::encodeWithImageMagick;
using testing::HostileCase;
using testing::testPattern;
using testing::truncated;

// Pixels whose alpha is 0 become 0x00000000: what a transparent GIF pixel decodes to.
Bitmap withHoles(Bitmap bitmap) {
    // Zeroes every third pixel from the first, so a 7 × 5 pattern of 35 pixels gets 12 holes, at
    // indices 0, 3, … 33.
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 3) {
        bitmap.pixels[i] = 0;
    }
    return bitmap;
}

class GifFromImageMagick : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(GifFromImageMagick, DecodesEveryPixel) {
    const EncodedCase& c = GetParam();
    EXPECT_TRUE(decodesAs(c, decodeGif, c.picture));
}

INSTANTIATE_TEST_SUITE_P(Stills, GifFromImageMagick,
                         ::testing::Values(EncodedCase{.name = "Still",
                                                       .picture = testPattern(7, 5, 35),
                                                       .arguments = "+dither GIF:out.gif"},
                                           EncodedCase{
                                               .name = "Interlaced",
                                               .picture = testPattern(9, 19, 171),
                                               .arguments = "+dither -interlace GIF GIF:out.gif"},
                                           EncodedCase{.name = "Transparent",
                                                       .picture = withHoles(testPattern(7, 5, 35)),
                                                       .arguments = "+dither GIF:out.gif"},
                                           EncodedCase{.name = "Gif87a",
                                                       .picture = testPattern(6, 2, 12),
                                                       .arguments = "+dither GIF87:out.gif"}),
                         testing::rowName);

TEST(GifDecoder, GivesEveryFrameWithItsDelayAndLoopCount) {
    const std::vector<Bitmap> frames = {testPattern(6, 4, 24), testPattern(6, 4, 5),
                                        testPattern(6, 4, 13)};
    const ByteBuffer bytes =
        encodeAnimationWithImageMagick(frames, {20, 50, 7}, "-loop 3 +dither GIF:out.gif");
    const auto animation = decodeAnimation(bytes);
    ASSERT_TRUE(animation.has_value());
    ASSERT_EQ(animation->frames.size(), 3u);
    // GIF delays are in hundredths of a second, so 20, 50 and 7 come back as 200, 500 and 70
    // milliseconds.
    const std::int32_t delays[] = {200, 500, 70};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(animation->frames[i].bitmap, frames[i]) << i;
        EXPECT_EQ(animation->frames[i].delayMilliseconds, delays[i]) << i;
    }
    EXPECT_EQ(animation->loopCount, 3) << "plays three times: the stored repeat count is 2";
    // decodePicture gives only the first frame of an animation.
    EXPECT_EQ(decodePicture(bytes), frames[0]);
}

// A GIF built by hand. Its LZW data sends a clear code before every pixel, so that the code
// width never grows: valid, if not small.
struct FrameSpec {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::vector<std::uint8_t> indices;
    // Goes into bits 2 to 4 of the control flags: 1 keeps the frame, 2 clears its area, and 3
    // restores what was there before it.
    int disposal = 0;
    // A value of -1 means no transparent index; any value from 0 sets the flag and is written as
    // the index.
    int transparent = -1;
    // In hundredths of a second.
    std::uint16_t delay = 0;
};

class GifBuilder {
public:
    // Palette entries are 0xRRGGBB and are written as red, green, blue bytes; an empty palette
    // writes flags 0, meaning no global table, and returns before any table bytes.
    GifBuilder(std::uint16_t width, std::uint16_t height, std::vector<std::uint32_t> palette) {
        file_.bytes({'G', 'I', 'F', '8', '9', 'a'}).u16(width).u16(height);
        if (palette.empty()) {
            file_.bytes({0x00, 0, 0});
            return;
        }
        file_.bytes({0xF1, 0, 0}); // global table of 4 entries
        // Makes exactly four entries to match the size the flags declare, padding short palettes
        // with black and cutting longer ones.
        palette.resize(4, 0);
        for (std::uint32_t colour : palette) {
            file_.bytes({static_cast<std::uint8_t>(colour >> 16),
                         static_cast<std::uint8_t>(colour >> 8),
                         static_cast<std::uint8_t>(colour)});
        }
    }

    GifBuilder& frame(const FrameSpec& f) {
        // For example, disposal 2 with no transparency gives 0x08, and a transparent index with
        // disposal 0 gives 0x01.
        const int flags = f.disposal << 2 | (f.transparent >= 0 ? 1 : 0);
        // Graphic control extension: introducer 0x21, label 0xF9, block size 4, then the flags and
        // the little-endian delay.
        file_.bytes({0x21, 0xF9, 4, static_cast<std::uint8_t>(flags)}).u16(f.delay);
        // Transparent index, written as 0 when unused, then the block terminator.
        file_.bytes({static_cast<std::uint8_t>(std::max(f.transparent, 0)), 0});
        // Image separator 0x2C, frame position and size, and packed flags 0: no local table, not
        // interlaced.
        file_.u8(0x2C).u16(f.left).u16(f.top).u16(f.width).u16(f.height).u8(0);
        file_.u8(3); // code size: 4-bit codes, clear 8, end 9; literals up to 7, past the table
        std::vector<std::uint8_t> data;
        std::uint32_t bits = 0;
        int count = 0;
        // Packs 4-bit codes least significant first and flushes whole bytes: clear code 8 then
        // index 1 make the single byte 0x18.
        const auto put = [&](std::uint32_t code) {
            bits |= code << count;
            count += 4;
            while (count >= 8) {
                data.push_back(static_cast<std::uint8_t>(bits));
                bits >>= 8;
                count -= 8;
            }
        };
        // Each pixel costs one byte, a clear code and a literal, so the pending bit count is back
        // to 0 after every pixel.
        for (std::uint8_t index : f.indices) {
            put(8);
            put(index);
        }
        put(9);
        // The end code leaves four bits pending, so a final byte 0x09 is always written here.
        if (count > 0) {
            data.push_back(static_cast<std::uint8_t>(bits));
        }
        // The data goes out in sub-blocks of at most 255 bytes, each led by its length; the zero
        // byte after them ends the frame's data.
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, data.size() - at);
            file_.u8(static_cast<std::uint8_t>(length));
            for (std::size_t i = 0; i < length; ++i) {
                file_.u8(data[at + i]);
            }
        }
        file_.u8(0);
        return *this;
    }

    ByteBuffer end() {
        // 0x3B is the GIF trailer.
        file_.u8(0x3B);
        return file_.buffer();
    }

private:
    ByteFixture file_;
};

constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t green = 0xFF00FF00;
constexpr std::uint32_t blue = 0xFF0000FF;
// Fully transparent black: the value of a canvas pixel before any frame draws it, or after
// disposal 2 clears it.
constexpr std::uint32_t clear = 0;

TEST(GifDecoder, ComposesFramesOnTheCanvasWithTheirDisposal) {
    // Frame 0 paints red and is kept. Frame 1 puts green at x 1, then disposal 2 clears that
    // pixel. Frame 2 puts blue at x 2 beside the cleared pixel, then disposal 3 restores red
    // there. Frame 3 marks index 3 transparent, so x 0 keeps red and x 1 shows green.
    const ByteBuffer bytes =
        GifBuilder(3, 1, {red, green, blue})
            .frame({.width = 3, .indices = {0, 0, 0}, .disposal = 1})
            .frame({.left = 1, .width = 1, .indices = {1}, .disposal = 2}) // then cleared
            .frame({.left = 2, .width = 1, .indices = {2}, .disposal = 3}) // then undone
            .frame({.width = 2, .indices = {3, 1}, .transparent = 3})
            .end();
    const auto animation = decodeAnimation(bytes);
    ASSERT_TRUE(animation.has_value());
    ASSERT_EQ(animation->frames.size(), 4u);
    EXPECT_EQ(animation->frames[0].bitmap.pixels, (std::vector<std::uint32_t>{red, red, red}));
    EXPECT_EQ(animation->frames[1].bitmap.pixels, (std::vector<std::uint32_t>{red, green, red}));
    EXPECT_EQ(animation->frames[2].bitmap.pixels, (std::vector<std::uint32_t>{red, clear, blue}));
    EXPECT_EQ(animation->frames[3].bitmap.pixels, (std::vector<std::uint32_t>{red, green, red}));
    EXPECT_EQ(animation->loopCount, 1) << "without a NETSCAPE2.0 block it plays once";
}

TEST(GifDecoder, CutsAFrameOutsideTheScreenAndSkipsIndicesPastTheTable) {
    // The first frame starts at (1, 1) on a 2 × 2 screen, so only its top-left pixel lands, on the
    // bottom-right (green); the second frame lies wholly off screen and changes nothing.
    const ByteBuffer bytes =
        GifBuilder(2, 2, {red, green})
            .frame({.left = 1, .top = 1, .width = 2, .height = 2, .indices = {1, 1, 1, 1}})
            .frame({.left = 60000, .top = 60000, .indices = {0}})
            .frame({.width = 2, .indices = {0, 7}})
            .end();
    const auto animation = decodeAnimation(bytes);
    ASSERT_TRUE(animation.has_value());
    ASSERT_EQ(animation->frames.size(), 3u);
    const std::vector<std::uint32_t> cut = {clear, clear, clear, green};
    EXPECT_EQ(animation->frames[0].bitmap.pixels, cut);
    EXPECT_EQ(animation->frames[1].bitmap.pixels, cut);
    // Index 7 lies past a table of four entries: that pixel stays as it was.
    EXPECT_EQ(animation->frames[2].bitmap.pixels,
              (std::vector<std::uint32_t>{red, clear, clear, green}));
}

TEST(GifDecoder, AnAnimationCutAfterItsFirstFrameKeepsTheWholeFrames) {
    const ByteBuffer whole = GifBuilder(2, 1, {red, green})
                                 .frame({.width = 2, .indices = {0, 1}})
                                 .frame({.width = 2, .indices = {1, 0}})
                                 .end();
    // The last six bytes are the second frame's one-byte sub-block length, its three LZW bytes,
    // its block terminator and the trailer, so that frame is left with no image data.
    const ByteBuffer cut = truncated(whole, whole.bytes().size() - 6);
    const auto animation = decodeAnimation(cut);
    ASSERT_TRUE(animation.has_value());
    ASSERT_EQ(animation->frames.size(), 1u);
    EXPECT_EQ(animation->frames[0].bitmap.pixels, (std::vector<std::uint32_t>{red, green}));
}

class HostileGif : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileGif, IsNoPicture) {
    // A damaged first frame leaves no complete frame to keep, so decodeAnimation must refuse too.
    EXPECT_FALSE(decodeGif(GetParam().bytes.bytes()).has_value());
    EXPECT_FALSE(decodePicture(GetParam().bytes).has_value());
    EXPECT_FALSE(decodeAnimation(GetParam().bytes).has_value());
}

const ByteBuffer oneFrame =
    GifBuilder(2, 2, {red, green}).frame({.width = 2, .height = 2, .indices = {0, 1, 1, 0}}).end();

// FirstFrameCut drops the last five bytes: the trailer, the block terminator and the last three of
// the frame's five LZW bytes. ScreenOnly keeps 13 bytes, the 6-byte signature and the 7-byte
// screen descriptor. FrameClaimsMoreRowsThanItHolds declares 4000 × 4000 pixels but carries two.
INSTANTIATE_TEST_SUITE_P(
    Headers, HostileGif,
    ::testing::Values(
        HostileCase{"FirstFrameCut", truncated(oneFrame, oneFrame.bytes().size() - 5)},
        HostileCase{"ScreenOnly", truncated(oneFrame, 13)},
        HostileCase{"NoFrames", GifBuilder(2, 2, {red}).end()},
        HostileCase{"NoColourTable", GifBuilder(1, 1, {}).frame({.indices = {0}}).end()},
        HostileCase{"HugeScreen", GifBuilder(65535, 65535, {red}).frame({.indices = {0}}).end()},
        HostileCase{"EmptyScreen", GifBuilder(0, 0, {red}).frame({.indices = {0}}).end()},
        HostileCase{"FrameClaimsMoreRowsThanItHolds",
                    GifBuilder(4000, 4000, {red})
                        .frame({.width = 4000, .height = 4000, .indices = {0, 0}})
                        .end()},
        HostileCase{"EmptyFrame",
                    GifBuilder(2, 2, {red}).frame({.width = 0, .indices = {}}).end()}),
    testing::rowName);

} // namespace
} // namespace zanvik
