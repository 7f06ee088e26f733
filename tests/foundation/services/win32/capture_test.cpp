// Capturing a window's on-screen pixels on Windows (GetWindowDC, BitBlt, GetDIBits): the BMP
// file of the capture layout, with what lies above the window inside its rectangle. Needs a
// display (Wine on an X server).
#include "foundation/services/bmpfile.h"
#include "foundation/services/win32/nativecapture.h"
#include "tests/foundation/services/win32/desktopwindows.h"

#include <gtest/gtest.h>

namespace zanvik {
namespace {

using testing::ColourWindow;

std::uint32_t field(const ByteBuffer& file, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= std::uint32_t{file[at + i]} << (8 * i);
    }
    return value;
}

// The colour (0xRRGGBB) at x, y (top row 0) of a 24-bit bottom-up BMP file.
std::uint32_t pixelAt(const ByteBuffer& file, std::int32_t x, std::int32_t y) {
    const auto width = static_cast<std::int32_t>(field(file, 18, 4));
    const auto height = static_cast<std::int32_t>(field(file, 22, 4));
    return field(file, 54 + bmpRowBytes(width) * (height - 1 - y) + 3 * x, 3);
}

constexpr COLORREF background = RGB(10, 120, 200);
constexpr COLORREF picture = RGB(200, 30, 60);
constexpr COLORREF caption = RGB(20, 220, 40);

std::uint32_t asPixel(COLORREF colour) {
    return std::uint32_t{GetRValue(colour)} << 16 | std::uint32_t{GetGValue(colour)} << 8 |
           GetBValue(colour);
}

TEST(WindowCapture, GivesThePixelsInsideTheRectangleWithWhatLiesAboveIt) {
    // A picture control of 184 x 200 with a caption over part of it, and the caption reaching
    // out of its rectangle on the right.
    const ColourWindow window(nullptr, RECT{40, 40, 440, 340}, background);
    const ColourWindow pictureBox(window.get(), RECT{20, 20, 204, 220}, picture);
    const ColourWindow captionLabel(window.get(), RECT{150, 50, 260, 80}, caption);
    testing::handlePendingMessages();

    const ByteBuffer file = services::captureNativeWindow(pictureBox.get());
    ASSERT_EQ(file.length(), 54 + 552 * 200);
    EXPECT_EQ(field(file, 0, 2), 0x4D42U);
    EXPECT_EQ(field(file, 18, 4), 184U);
    EXPECT_EQ(field(file, 22, 4), 200U);
    EXPECT_EQ(field(file, 28, 2), 24U);
    const struct {
        const char* name;
        std::int32_t x;
        std::int32_t y;
        COLORREF colour;
    } points[] = {
        {"top left", 0, 0, picture},
        {"bottom right", 183, 199, picture},
        {"under the caption", 140, 40, caption},
        {"caption at the right edge", 183, 59, caption},
        {"below the caption", 140, 70, picture},
    };
    for (const auto& p : points) {
        EXPECT_EQ(pixelAt(file, p.x, p.y), asPixel(p.colour)) << p.name;
    }
}

TEST(WindowCapture, NoLiveWindowGivesNothing) {
    EXPECT_TRUE(services::captureNativeWindow(nullptr).empty());
    HWND gone = nullptr;
    {
        const ColourWindow window(nullptr, RECT{0, 0, 10, 10}, background);
        gone = window.get();
    }
    EXPECT_TRUE(services::captureNativeWindow(gone).empty());
}

} // namespace
} // namespace zanvik
