// The size of the picture in a file on Windows: read through the ANSI file functions (a GBK
// name) and told by the picture's first bytes, never by the file's name.
#include "foundation/services/bmpfile.h"
#include "foundation/services/files.h"
#include "foundation/services/imagesize.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "tests/support/scratchfolder.h"

#include <gtest/gtest.h>

namespace zanvik {
namespace {

TEST(WindowsImageSize, SizesOfAPictureAndZeroForEverythingElse) {
    const testing::ScratchFolder scratch;
    const Text folder(scratch.path().string());
    const auto file = [&folder](const char* utf8Name) {
        return concatText(folder, Text("\\"), gbkFromUtf8(utf8Name));
    };
    Bitmap picture{640, 480, std::vector<std::uint32_t>(640 * 480, 0xFF336699U)};
    ASSERT_TRUE(writeFileBytes(file("截图.jpg"), encodeBmp24(picture)));
    ASSERT_TRUE(writeFileBytes(file("notes.txt"), ByteBuffer::fromString("not a picture\n")));
    const struct {
        const char* what;
        Text path;
        std::int32_t width;
        std::int32_t height;
    } cases[] = {
        {"a BMP named .jpg", file("截图.jpg"), 640, 480},
        {"a text file", file("notes.txt"), 0, 0},
        {"a missing file", file("missing.jpg"), 0, 0},
        {"a folder", folder, 0, 0},
        {"no path", Text(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(imageWidth(c.path), c.width) << c.what;
        EXPECT_EQ(imageHeight(c.path), c.height) << c.what;
    }
}

} // namespace
} // namespace zanvik
