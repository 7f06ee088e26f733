// The services that take a control's handle on Windows, with the window layer's own windows:
// the capture of a picture box and the clipboard owned by the window named at start-up.
#include "foundation/pictures/decodepicture.h"
#include "foundation/services/bmpfile.h"
#include "foundation/services/clipboard.h"
#include "foundation/services/windowcapture.h"
#include "tests/foundation/windows/win32/win32testing.h"

#include <gtest/gtest.h>
#include <optional>

namespace zanvik {
namespace {

constexpr std::uint32_t red = 0xFFC81E3CU;

Bitmap filled(std::int32_t width, std::int32_t height, std::uint32_t pixel) {
    return Bitmap{width, height,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, pixel)};
}

// The definition is built once and reused by each test. Its 184 by 200 picture box is the size the
// capture test expects back.
const WindowDefinition& servicesWindow() {
    static const WindowDefinition definition{
        .caption = "服务",
        .outerSize = {300, 280},
        .controls = {
            {.kind = ControlKind::PictureBox, .name = "picture", .place = {20, 20, 184, 200}},
            {.kind = ControlKind::NonVisual, .name = "dialog"},
        }};
    return definition;
}

class LayerServices : public ::testing::Test {
protected:
    // SetUp opens the window modelessly so that the test thread keeps control. TearDown closes it
    // and processes the pending events before the next test opens its own.
    void SetUp() override {
        testing::layer();
        window_ = &testing::openModeless(servicesWindow());
    }
    void TearDown() override {
        window_->close();
        processPendingEvents();
    }
    Window* window_ = nullptr;
};

TEST_F(LayerServices, CaptureGivesThePictureBoxAtItsSize) {
    Control& picture = window_->control("picture");
    picture.setPicture(encodeBmp24(filled(184, 200, red)));
    // A predicate that is never true pumps for the full 300 ms, which gives the picture box time
    // to paint before it is captured.
    testing::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    const ByteBuffer file = captureWindowImage(controlHandle(picture));
    // A 24-bit BMP row is 184 × 3 = 552 bytes, already a multiple of 4, so 200 rows plus the 54
    // header bytes make 110454 bytes.
    ASSERT_EQ(file.length(), 54 + 552 * 200);
    const std::optional<Bitmap> captured = decodePicture(file);
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(captured->width, 184);
    EXPECT_EQ(captured->height, 200);
    // Pixel (92, 100) is the middle of the box, and the comparison ignores its alpha byte.
    EXPECT_EQ(captured->pixels[100 * 184 + 92] & 0xFFFFFFU, red & 0xFFFFFFU);
}

TEST_F(LayerServices, NoVisibleControlGivesNoCapture) {
    EXPECT_TRUE(captureWindowImage(ControlHandle::none).empty());
    EXPECT_TRUE(captureWindowImage(controlHandle(window_->control("dialog"))).empty());
}

TEST_F(LayerServices, TheClipboardBelongsToTheNamedWindow) {
    setClipboardOwner(controlHandle(*window_));
    const Bitmap picture = filled(3, 2, 0xFF102030U);
    copyPictureToClipboard(encodeBmp24(picture));
    EXPECT_EQ(::GetClipboardOwner(), window_->widget());
    ASSERT_NE(::OpenClipboard(nullptr), 0);
    EXPECT_NE(::GetClipboardData(CF_BITMAP), nullptr);
    ::CloseClipboard();

    // Bytes that are not a picture leave the clipboard with no format at all, not even the earlier
    // bitmap.
    copyPictureToClipboard(ByteBuffer::fromString("not a picture"));
    ASSERT_NE(::OpenClipboard(nullptr), 0);
    EXPECT_EQ(::CountClipboardFormats(), 0);
    ::CloseClipboard();
    setClipboardOwner(ControlHandle::none);
}

} // namespace
} // namespace zanvik
