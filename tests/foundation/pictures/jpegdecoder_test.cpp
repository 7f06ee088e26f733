/*
 * Checks the JPEG decoder against files that ImageMagick writes from known pictures, and against
 * cut or oversized files that must be refused. The encoded rows cover baseline, subsampled,
 * progressive, arithmetic-coded, grey, CMYK and odd-sized files, each compared within the row's
 * per-channel tolerance because JPEG is lossy. The hostile rows start from two ImageMagick files
 * built once during static initialisation. They are cut short, or their frame header's size is
 * rewritten by withSize, which finds that header through frameSizeOffset. Every hostile row must
 * be refused both by decodeJpeg and by decodePicture.
 */
#include "foundation/pictures/decodepicture.h"
#include "foundation/pictures/jpegdecoder.h"
#include "tests/foundation/pictures/picturefiles.h"

#include <gtest/gtest.h>
#include <string>

namespace zanvik {
namespace {

using testing::decodesAs;
using testing::EncodedCase;
using testing::encodeWithImageMagick;
using testing::enlarged;
using testing::greyed;
using testing::HostileCase;
using testing::patched;
using testing::testPattern;
using testing::truncated;

// Blocks of one colour, aligned on the encoder's blocks, so that the lossy round trip stays close.
const Bitmap blocks8 = enlarged(testPattern(5, 3, 15), 8);
// 48 × 32 pixels in 16-pixel blocks, so each block fills a whole 16 × 16 unit of 2×2-subsampled
// data; blocks8 is likewise 40 × 24 pixels in 8-pixel blocks.
const Bitmap blocks16 = enlarged(testPattern(3, 2, 6), 16);

class JpegFromImageMagick : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(JpegFromImageMagick, DecodesCloseToTheColours) {
    const EncodedCase& c = GetParam();
    // The expected picture is the row's own picture: decodesAs encodes it, decodes it with
    // decodeJpeg, allows the row's tolerance and also requires decodePicture to give the same
    // bitmap.
    EXPECT_TRUE(decodesAs(c, decodeJpeg, c.picture));
}

// Tolerances are per channel: 3 for colour rows, 2 for grey and 4 for CMYK. OddSize is 21 × 7,
// which fills neither 8- nor 16-pixel blocks, and has one colour so that its partial blocks stay
// flat.
INSTANTIATE_TEST_SUITE_P(
    Kinds, JpegFromImageMagick,
    ::testing::Values(
        EncodedCase{.name = "Baseline444",
                    .picture = blocks8,
                    .arguments = "-quality 100 -sampling-factor 1x1 JPEG:out.jpg",
                    .tolerance = 3},
        // Greys keep one chroma everywhere, so that smoothing subsampled chroma changes nothing.
        EncodedCase{.name = "Baseline420",
                    .picture = greyed(blocks16),
                    .arguments = "-quality 95 -sampling-factor 2x2 JPEG:out.jpg",
                    .tolerance = 3},
        EncodedCase{.name = "Progressive",
                    .picture = blocks8,
                    .arguments = "-quality 100 -sampling-factor 1x1 -interlace JPEG JPEG:out.jpg",
                    .tolerance = 3},
        EncodedCase{.name = "Arithmetic",
                    .picture = blocks8,
                    .arguments = "-quality 100 -sampling-factor 1x1 -define "
                                 "jpeg:arithmetic-coding=true JPEG:out.jpg",
                    .tolerance = 3},
        EncodedCase{.name = "Grey",
                    .picture = greyed(blocks8),
                    .arguments = "-quality 100 -colorspace Gray JPEG:out.jpg",
                    .tolerance = 2},
        EncodedCase{.name = "GreyProgressive",
                    .picture = greyed(blocks8),
                    .arguments = "-quality 100 -colorspace Gray -interlace JPEG JPEG:out.jpg",
                    .tolerance = 2},
        EncodedCase{.name = "Cmyk",
                    .picture = blocks8,
                    .arguments = "-quality 100 -sampling-factor 1x1 -colorspace CMYK JPEG:out.jpg",
                    .tolerance = 4},
        EncodedCase{.name = "CmykProgressive",
                    .picture = blocks8,
                    .arguments = "-quality 100 -sampling-factor 1x1 -colorspace CMYK -interlace "
                                 "JPEG JPEG:out.jpg",
                    .tolerance = 4},
        EncodedCase{.name = "OddSize",
                    .picture = Bitmap{21, 7, std::vector<std::uint32_t>(21 * 7, 0xFF336699)},
                    .arguments = "-quality 95 JPEG:out.jpg",
                    .tolerance = 3}),
    testing::rowName);

// Stray bytes after the last scan only draw a warning from libjpeg; many real files have them.
TEST(JpegDecoder, StrayBytesBeforeTheEndMarkerStillDecode) {
    const ByteBuffer jpeg = encodeWithImageMagick(blocks8, "-quality 90 JPEG:out.jpg");
    // Drops the last two bytes, the end-of-image marker 0xFF 0xD9, so that three stray bytes can
    // go in front of a new one.
    const std::size_t end = jpeg.bytes().size() - 2;
    testing::ByteFixture stray;
    stray.bytes(testing::truncated(jpeg, end)).bytes({0x12, 0x34, 0x56, 0xFF, 0xD9});
    const auto original = decodeJpeg(jpeg.bytes());
    const auto withStrayBytes = decodeJpeg(stray.buffer().bytes());
    ASSERT_TRUE(original.has_value());
    ASSERT_TRUE(withStrayBytes.has_value());
    // The stray bytes must change nothing: the bitmap must equal the one from the untouched file.
    EXPECT_EQ(*withStrayBytes, *original);
}

// The offset of the frame header's height field: the byte after a start-of-frame marker and
// its length and precision.
std::size_t frameSizeOffset(const ByteBuffer& jpeg) {
    // The search starts after the two-byte start-of-image marker; 0xC0 is the baseline and 0xC2
    // the progressive start of frame. Two length bytes and one precision byte follow the marker,
    // so the height sits at i + 5 and the width at i + 7.
    for (std::size_t i = 2; i + 1 < jpeg.bytes().size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            return i + 5;
        }
    }
    return 0;
}

ByteBuffer withSize(const ByteBuffer& jpeg, std::uint16_t width, std::uint16_t height) {
    const std::size_t at = frameSizeOffset(jpeg);
    const auto bigEndian = [](std::uint16_t value) {
        // Swaps the two bytes because patched writes little-endian while JPEG stores sizes
        // big-endian. A height of 4000 (0x0FA0) becomes 0xA00F and is written as 0x0F, then 0xA0.
        return static_cast<std::uint32_t>((value >> 8) | (value & 0xFF) << 8);
    };
    // Height first, then the width two bytes later, in the order the frame header holds them.
    return patched(patched(jpeg, at, bigEndian(height), 2), at + 2, bigEndian(width), 2);
}

class HostileJpeg : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileJpeg, IsNoPicture) {
    EXPECT_FALSE(decodeJpeg(GetParam().bytes.bytes()).has_value());
    // Both entry points must refuse: the format's own decoder, and decodePicture, which picks the
    // decoder from the file's first bytes.
    EXPECT_FALSE(decodePicture(GetParam().bytes).has_value());
}

// Built once before any test runs; both files are 48 × 32 pictures encoded from blocks16.
const ByteBuffer baseline = encodeWithImageMagick(blocks16, "-quality 90 JPEG:out.jpg");
const ByteBuffer progressive =
    encodeWithImageMagick(blocks16, "-quality 90 -interlace JPEG JPEG:out.jpg");

// OnlyTheHeaders stops 20 bytes after the height field. StartMarkerOnly is the start and end
// markers plus two zero bytes, with no frame at all. ClaimsMoreRowsThanItHolds keeps the real
// width 48 but claims 4000 rows where the scans hold 32. ZeroWidth keeps the height 32.
INSTANTIATE_TEST_SUITE_P(
    Headers, HostileJpeg,
    ::testing::Values(
        HostileCase{"CutInHalf", truncated(baseline, baseline.bytes().size() / 2)},
        HostileCase{"ProgressiveCutInHalf", truncated(progressive, progressive.bytes().size() / 2)},
        HostileCase{"OnlyTheHeaders", truncated(baseline, frameSizeOffset(baseline) + 20)},
        HostileCase{"StartMarkerOnly",
                    ByteBuffer(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xD9, 0, 0})},
        HostileCase{"Huge", withSize(baseline, 65535, 65535)},
        HostileCase{"HugeProgressive", withSize(progressive, 65535, 65535)},
        HostileCase{"JustOverTheLimit", withSize(baseline, 8000, 8001)},
        HostileCase{"ClaimsMoreRowsThanItHolds", withSize(baseline, 48, 4000)},
        HostileCase{"ZeroWidth", withSize(baseline, 0, 32)}),
    testing::rowName);

} // namespace
} // namespace zanvik
