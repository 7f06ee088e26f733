/*
 * Supplies the shared helpers of the picture decoder tests: synthetic pictures, an ImageMagick
 * round trip, pixel comparison and byte fixtures. encodeWithImageMagick writes the picture as PPM
 * or PAM into a scratch folder, and runConvert runs convert there and reads back the output named
 * last in the arguments. encodedBytes then checks the row's layout fields and applies its patches,
 * and decodesAs decodes the result and compares it with the expected picture. Failures come back
 * as an empty buffer or as a gtest failure naming the step. ByteFixture, patched and truncated
 * build and alter files, all little-endian.
 */
#include "tests/foundation/pictures/picturefiles.h"

#include "foundation/pictures/decodepicture.h"
#include "tests/foundation/pictures/imagemagick.h"
#include "tests/support/scratchfolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace zanvik::testing {

ByteBuffer readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty buffer, since the stream iterator then starts at
    // its end.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return ByteBuffer(bytes);
}

void writeBytes(const std::filesystem::path& path, const ByteBuffer& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.length());
}

Bitmap testPattern(std::int32_t width, std::int32_t height, int colours, bool withAlpha) {
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // n runs from 0 to colours − 1 in row order and then repeats. Each channel is
            // multiplied and masked to one byte, so it depends only on n modulo 256. Because 97 is
            // odd, values of n below 256 all get different reds. For example, n = 0 gives red 13,
            // green 200 and blue 71, which is 0xFF0DC847.
            const auto n = static_cast<std::uint32_t>((y * width + x) % colours);
            const std::uint32_t red = (n * 97 + 13) & 0xFF;
            const std::uint32_t green = (n * 57 + 200) & 0xFF;
            const std::uint32_t blue = (n * 151 + 71) & 0xFF;
            const std::uint32_t alpha = withAlpha ? (n * 73 + 5) & 0xFF : 0xFF;
            // Packed as ARGB: alpha in the top byte, blue in the lowest.
            bitmap.pixels.push_back(alpha << 24 | red << 16 | green << 8 | blue);
        }
    }
    return bitmap;
}

Bitmap greyed(const Bitmap& bitmap) {
    Bitmap grey = bitmap;
    for (std::uint32_t& pixel : grey.pixels) {
        // The green channel serves as the grey level, so 0xFF0DC847 becomes 0xFFC8C8C8.
        const std::uint32_t level = (pixel >> 8) & 0xFF;
        pixel = (pixel & 0xFF000000u) | level << 16 | level << 8 | level;
    }
    return grey;
}

Bitmap onWhite(Bitmap bitmap) {
    for (std::uint32_t& pixel : bitmap.pixels) {
        const double alpha = (pixel >> 24) / 255.0;
        std::uint32_t result = 0xFF000000u;
        // Shifts 0, 8 and 16 cover blue, green and red; the alpha byte is not blended but set to
        // 0xFF. Alpha 0 gives 255 in every channel, and alpha 255 keeps each colour exactly.
        for (int shift = 0; shift < 24; shift += 8) {
            const double colour = (pixel >> shift) & 0xFF;
            const long value = std::lround(alpha * colour + (1 - alpha) * 255);
            result |= static_cast<std::uint32_t>(std::clamp(value, 0L, 255L)) << shift;
        }
        pixel = result;
    }
    return bitmap;
}

Bitmap enlarged(const Bitmap& small, std::int32_t factor) {
    Bitmap big;
    big.width = small.width * factor;
    big.height = small.height * factor;
    for (std::int32_t y = 0; y < big.height; ++y) {
        for (std::int32_t x = 0; x < big.width; ++x) {
            // Each big pixel copies the small one at (x / factor, y / factor); with factor 8, big
            // pixel (13, 9) takes small pixel (1, 1).
            big.pixels.push_back(
                small.pixels[static_cast<std::size_t>((y / factor) * small.width + x / factor)]);
        }
    }
    return big;
}

namespace {

// Writes an opaque picture as PPM and any other as PAM with alpha; gives the file's name.
std::string writeNetpbm(const ScratchFolder& folder, const std::string& stem,
                        const Bitmap& bitmap) {
    // An empty bitmap counts as opaque, since all_of is true when there are no pixels.
    const bool opaque = std::all_of(bitmap.pixels.begin(), bitmap.pixels.end(),
                                    [](std::uint32_t pixel) { return pixel >> 24 == 0xFF; });
    const std::string name = stem + (opaque ? ".ppm" : ".pam");
    std::ofstream out(folder.native(name), std::ios::binary);
    if (opaque) {
        // P6 is binary PPM and P7 is PAM; maxval 255 means one byte per sample.
        out << "P6\n" << bitmap.width << " " << bitmap.height << "\n255\n";
    } else {
        out << "P7\nWIDTH " << bitmap.width << "\nHEIGHT " << bitmap.height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    }
    for (std::uint32_t pixel : bitmap.pixels) {
        // Reorders the packed ARGB value into R, G, B, A bytes; PPM writes only the first three.
        const char rgba[] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                             static_cast<char>(pixel), static_cast<char>(pixel >> 24)};
        out.write(rgba, opaque ? 3 : 4);
    }
    return name;
}

ByteBuffer runConvert(const ScratchFolder& folder, const std::string& inputs,
                      const std::string& arguments) {
    // The output name is the last word of the arguments, after an optional "FORMAT:" prefix.
    const std::string last = arguments.substr(arguments.find_last_of(' ') + 1);
    // When there is no space or colon, npos + 1 wraps to 0 and the whole word is kept. So
    // "-quality 90 JPEG:out.jpg" gives "out.jpg", and "out.png" stays "out.png".
    const std::string name = last.substr(last.find(':') + 1);
    // The input files come first on the command line, followed by the row's options and output.
    if (!runImageMagick(folder.path(), inputs + " " + arguments)) {
        return {};
    }
    return readBytes(folder.native(name));
}

} // namespace

ByteBuffer encodeWithImageMagick(const Bitmap& bitmap, const std::string& arguments) {
    ScratchFolder folder("zanvik-pictures");
    // writeNetpbm names the input in.ppm or in.pam, depending on whether the picture is opaque;
    // the folder stays in scope until runConvert has read the output.
    return runConvert(folder, writeNetpbm(folder, "in", bitmap), arguments);
}

ByteBuffer encodeAnimationWithImageMagick(const std::vector<Bitmap>& frames,
                                          const std::vector<int>& delays,
                                          const std::string& arguments) {
    ScratchFolder folder("zanvik-pictures");
    std::ostringstream inputs;
    // delays must hold at least as many entries as frames; each -delay is written just before its
    // own frame's file.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        inputs << " -delay " << delays[i] << " "
               << writeNetpbm(folder, "frame" + std::to_string(i), frames[i]);
    }
    return runConvert(folder, inputs.str(), arguments);
}

int largestChannelDifference(const Bitmap& a, const Bitmap& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        // 256 is more than any channel can differ, so a size mismatch fails every tolerance up to
        // 255.
        return 256;
    }
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        // All four bytes are compared, alpha included.
        for (int shift = 0; shift < 32; shift += 8) {
            const int one = static_cast<int>((a.pixels[i] >> shift) & 0xFF);
            const int other = static_cast<int>((b.pixels[i] >> shift) & 0xFF);
            largest = std::max(largest, std::abs(one - other));
        }
    }
    return largest;
}

// gtest prints a parameter row through PrintTo, so failure messages show only the row's name and
// not its picture.
void PrintTo(const EncodedCase& row, std::ostream* out) {
    *out << row.name;
}

ByteBuffer encodedBytes(const EncodedCase& row) {
    ByteBuffer bytes = encodeWithImageMagick(row.picture, row.arguments);
    if (bytes.empty()) {
        ADD_FAILURE() << row.name << ": ImageMagick could not encode with " << row.arguments;
        return {};
    }
    // Each layout field is read little-endian; for example, planes(3) requires the single byte at
    // offset 65 to hold 3.
    for (const FileField& field : row.layout) {
        // The bounds check comes before reading, so bytes[] never reads past the file's end.
        if (field.offset + static_cast<std::size_t>(field.count) > bytes.bytes().size()) {
            ADD_FAILURE() << row.name << ": the file ends before offset " << field.offset;
            return {};
        }
        std::uint32_t value = 0;
        for (int i = 0; i < field.count; ++i) {
            value |= static_cast<std::uint32_t>(bytes[field.offset + static_cast<std::size_t>(i)])
                     << (8 * i);
        }
        if (value != field.value) {
            ADD_FAILURE() << row.name << ": ImageMagick chose another layout: offset "
                          << field.offset << " holds " << value << ", not " << field.value;
            return {};
        }
    }
    // Patches apply in order and after the layout check, so the check always sees ImageMagick's
    // own bytes.
    for (const FileField& field : row.patches) {
        bytes = patched(bytes, field.offset, field.value, field.count);
    }
    return bytes;
}

::testing::AssertionResult decodesAs(const EncodedCase& row, FormatDecoder decode,
                                     const Bitmap& expected) {
    const ByteBuffer bytes = encodedBytes(row);
    if (bytes.empty()) {
        return ::testing::AssertionFailure() << "there are no encoded bytes to decode";
    }
    const std::optional<Bitmap> decoded = decode(bytes.bytes());
    if (!decoded) {
        return ::testing::AssertionFailure() << "the format's decoder refused the file";
    }
    // Tolerance 0 asks for equality of the whole bitmap, size and alpha included.
    const bool matches = row.tolerance == 0
                             ? *decoded == expected
                             : largestChannelDifference(*decoded, expected) <= row.tolerance;
    if (!matches) {
        return ::testing::AssertionFailure()
               << "largest channel difference " << largestChannelDifference(*decoded, expected)
               << ", tolerance " << row.tolerance << "; decoded "
               << ::testing::PrintToString(*decoded);
    }
    // Comparing the optionals means a decodePicture that refuses the file, or that returns another
    // bitmap, fails here.
    if (decodePicture(bytes) != decoded) {
        return ::testing::AssertionFailure() << "decodePicture gives another bitmap";
    }
    return ::testing::AssertionSuccess();
}

void PrintTo(const HostileCase& row, std::ostream* out) {
    *out << row.name;
}

ByteFixture& ByteFixture::u8(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
}
ByteFixture& ByteFixture::u16(std::uint16_t value) {
    // Low byte first: u16(0x1234) appends 0x34 then 0x12, and u32(0x11223344) appends 44 33 22 11.
    return u8(static_cast<std::uint8_t>(value)).u8(static_cast<std::uint8_t>(value >> 8));
}
ByteFixture& ByteFixture::u32(std::uint32_t value) {
    return u16(static_cast<std::uint16_t>(value)).u16(static_cast<std::uint16_t>(value >> 16));
}
ByteFixture& ByteFixture::bytes(std::initializer_list<std::uint8_t> values) {
    bytes_.insert(bytes_.end(), values);
    return *this;
}
ByteFixture& ByteFixture::bytes(const ByteBuffer& more) {
    bytes_.insert(bytes_.end(), more.bytes().begin(), more.bytes().end());
    return *this;
}
ByteFixture& ByteFixture::zeros(std::size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
}
void ByteFixture::patch32(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // at() throws std::out_of_range when the four bytes would run past the end.
        bytes_.at(offset + static_cast<std::size_t>(i)) =
            static_cast<std::uint8_t>(value >> (8 * i));
    }
}

ByteBuffer patched(const ByteBuffer& bytes, std::size_t offset, std::uint32_t value, int count) {
    // Works on a copy, so the input buffer is left unchanged.
    std::vector<std::uint8_t> copy(bytes.bytes().begin(), bytes.bytes().end());
    for (int i = 0; i < count; ++i) {
        // The same little-endian order as ByteFixture; an offset past the end throws from at().
        copy.at(offset + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return ByteBuffer(copy);
}

ByteBuffer truncated(const ByteBuffer& bytes, std::size_t length) {
    // A length beyond the size keeps the whole buffer.
    return ByteBuffer(bytes.bytes().first(std::min<std::size_t>(length, bytes.bytes().size())));
}

} // namespace zanvik::testing

namespace zanvik {
void PrintTo(const Bitmap& bitmap, std::ostream* out) {
    *out << bitmap.width << "x" << bitmap.height << " {" << std::hex;
    // At most 64 pixels are printed, with " ..." marking the rest; the size is written before
    // switching to hexadecimal, and the stream is set back to decimal afterwards.
    const std::size_t shown = std::min<std::size_t>(bitmap.pixels.size(), 64);
    for (std::size_t i = 0; i < shown; ++i) {
        *out << (i == 0 ? "" : " ") << bitmap.pixels[i];
    }
    *out << (shown < bitmap.pixels.size() ? " ...}" : "}") << std::dec;
}
} // namespace zanvik
