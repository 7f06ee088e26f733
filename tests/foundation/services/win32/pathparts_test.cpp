// Paths in code page 936 on Windows: separators found character by character, and the devices'
// reserved names.
#include "foundation/services/win32/pathparts.h"

#include <gtest/gtest.h>
#include <string>

namespace zanvik::services {
namespace {

// "癨" is B0 5C and "皘" is B0 7C in GBK: their second bytes are those of "\" and "|".
constexpr std::string_view backslashTrail = "\xB0\x5C";

TEST(PathParts, TheLastSeparatorIsACharacterOfItsOwn) {
    const struct {
        std::string path;
        std::size_t expected;
    } cases[] = {
        {"C:\\x\\y.exe", 4},
        {"C:/x/y.exe", 4},
        {"C:\\x/y.exe", 4},
        {"y.exe", std::string_view::npos},
        {"", std::string_view::npos},
        {"C:\\" + std::string(backslashTrail), 2},
        {"C:\\" + std::string(backslashTrail) + "\\y.exe", 5},
        {std::string(backslashTrail) + "y", std::string_view::npos},
        {"\xCD\xBC\xC6\xAC\\a", 4}, // 图片\a
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lastSeparatorAt(c.path), c.expected) << c.path;
    }
}

// A path ending in B0 5C does not end with a separator, so its last part is that whole character.
TEST(PathParts, EndingWithASeparatorAndTheLastPart) {
    const struct {
        std::string path;
        bool endsWithSeparator;
        std::string lastPart;
    } cases[] = {
        {"C:\\t\\", true, ""},
        {"C:/t/", true, ""},
        {"C:\\t", false, "t"},
        {"C:\\" + std::string(backslashTrail), false, std::string(backslashTrail)},
        {"name", false, "name"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(endsWithSeparator(c.path), c.endsWithSeparator) << c.path;
        EXPECT_EQ(lastPathPart(c.path), c.lastPart) << c.path;
    }
}

// Device names match in any letter case and still count as devices with an extension, even a
// double one, or with a space before the dot. Only these exact stems count, so COM0, COM10,
// CONSOLE and NULL are not devices, and neither is a device name used as the extension.
TEST(PathParts, DeviceNamesAreKnownInEveryForm) {
    const struct {
        const char* name;
        bool isDevice;
    } cases[] = {
        {"CON", true},        {"con", true},         {"Nul.jpg", true},   {"nul .jpg", true},
        {"AUX.tar.gz", true}, {"PRN", true},         {"COM1", true},      {"lpt9.jpg", true},
        {"CONIN$", true},     {"conout$.txt", true}, {"COM0", false},     {"COM10", false},
        {"LPT", false},       {"CONSOLE", false},    {"NULL.jpg", false}, {"a.NUL", false},
        {"xCON", false},      {"", false},           {"\xB0\x5C", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDeviceName(c.name), c.isDevice) << c.name;
    }
}

} // namespace
} // namespace zanvik::services
