// The pictures compiled into the program as Windows resources, read back byte for byte under the
// names the asset headers give them, and picture files read by their UTF-8 paths.
#include "assets/backgrounds/backgroundpictures.h"
#include "assets/launcher/launcherpictures.h"
#include "assets/templates/templatepictures.h"
#include "foundation/windows/picturebytes.h"
#include "tests/support/rowname.h"
#include "tests/support/scratchfolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace zanvik {
namespace {

// The whole file, or nothing when it cannot be read.
std::string fileBytes(const std::filesystem::path& path) {
    // If the file cannot be opened, the stream is in a failed state and the iterator equals the
    // end at once. This yields an empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Copies the buffer into a string so that EXPECT_EQ can compare it with the file and show both on
// failure.
std::string bytesOf(const ByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data()),
                       static_cast<std::size_t>(buffer.length()));
}

// The path field is the name the program passes to readPictureBytes. The sourceFile field is
// joined onto ZANVIK_ASSETS_FOLDER to find the file on disk.
struct ResourceRow {
    const char* name;
    std::string_view path;  // as the program names it
    const char* sourceFile; // below assets/
};

class Resources : public ::testing::TestWithParam<ResourceRow> {};

TEST_P(Resources, GiveBackTheFileCompiledIn) {
    const std::string expected =
        fileBytes(std::filesystem::path(ZANVIK_ASSETS_FOLDER) / GetParam().sourceFile);
    // Without this check, an unreadable source file would compare equal to an empty result and the
    // test would pass.
    ASSERT_FALSE(expected.empty()) << GetParam().sourceFile;
    EXPECT_EQ(bytesOf(readPictureBytes(GetParam().path)), expected);
}

// The template rows mix upper and lower case names, so each must be found under exactly its own
// case.
INSTANTIATE_TEST_SUITE_P(
    Table, Resources,
    ::testing::Values(
        ResourceRow{"Background", launcherBackground, "launcher/background.jpg"},
        ResourceRow{"Tile1", tile1Picture, "launcher/tile1.jpg"},
        ResourceRow{"Tile4", tile4Picture, "launcher/tile4.jpg"},
        ResourceRow{"Decoration", decorationPicture, "launcher/decoration.jpg"},
        ResourceRow{"ProgramIcon", programIcon, "launcher/zanvik.ico"},
        ResourceRow{"TemplateA", assets::templates::a, "templates/a.jpg"},
        ResourceRow{"TemplateUpperC", assets::templates::C, "templates/C.bmp"},
        ResourceRow{"TemplateLowerD", assets::templates::d, "templates/d.bmp"},
        ResourceRow{"TemplateUpperF", assets::templates::F, "templates/F.bmp"},
        ResourceRow{"GalleryBackground", assets::backgrounds::gallery, "backgrounds/gallery.jpg"},
        ResourceRow{"ShareBackground", assets::backgrounds::share, "backgrounds/share.jpg"}),
    testing::rowName);

struct MissingRow {
    const char* name;
    std::string_view path;
};

class MissingPictures : public ::testing::TestWithParam<MissingRow> {};

// Each row must give an empty buffer: an empty path, unknown names under ":/", the prefix alone,
// and a file that does not exist.
TEST_P(MissingPictures, GiveNoBytes) {
    EXPECT_TRUE(readPictureBytes(GetParam().path).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MissingPictures,
    ::testing::Values(MissingRow{"Empty", ""}, MissingRow{"UnknownResource", ":/launcher/none.jpg"},
                      MissingRow{"UnknownSet", ":/elsewhere/tile1.jpg"},
                      MissingRow{"PrefixOnly", ":/"},
                      MissingRow{"MissingFile", "Z:/no/such/folder/picture.jpg"}),
    testing::rowName);

TEST(PictureFiles, AreReadByTheirUtf8Path) {
    const testing::ScratchFolder folder("zanvik-picturebytes");
    // The file name holds non-ASCII characters and a space, to test reading by a UTF-8 path.
    const std::filesystem::path path = folder.path() / std::filesystem::u8path("图片 1.jpg");
    // The explicit length keeps the bytes after the embedded NULs, where a plain C-string
    // constructor would stop at the first one.
    const std::string content("\xFF\xD8\x00\x01 bytes \x00 of any value", 24);
    {
        std::ofstream file(path, std::ios::binary);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    // The UTF-8 path bytes are passed as a char string_view, the form readPictureBytes takes.
    const std::u8string utf8 = path.u8string();
    const ByteBuffer read =
        readPictureBytes(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
    EXPECT_EQ(bytesOf(read), content);
}

TEST(PictureFiles, TheTemplateResourcesAreLinked) {
    EXPECT_TRUE(assets::templates::templatePicturesLinked());
}

} // namespace
} // namespace zanvik
