// Controls of the Win32 layer: texts in code page 936 without conversion, a worker's read,
// display modes, tab pages, pictures and fonts.
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/fontsubstitutions.h"
#include "foundation/windows/win32/layerstate.h"
#include "foundation/windows/win32/pictureboxwindow.h"
#include "tests/foundation/windows/win32/win32testing.h"
#include "tests/support/rowname.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace zanvik {
namespace {

const WindowDefinition& controlsWindow() {
    // Built once as a function-local static. It includes a picture box nested in a group box, a
    // tab control whose two buttons name their page, and a NonVisual control with no place at all.
    static const WindowDefinition definition{
        .caption = "控件",
        .outerSize = {400, 300},
        .controls = {
            {.kind = ControlKind::Label, .name = "label", .place = {0, 0, 100, 20}, .text = "标签"},
            {.kind = ControlKind::TransparentLabel,
             .name = "clear",
             .place = {0, 20, 100, 20},
             .text = "透明"},
            {.kind = ControlKind::EditBox,
             .name = "edit",
             .place = {0, 40, 100, 20},
             .tabStop = true,
             .text = "编辑"},
            {.kind = ControlKind::Button,
             .name = "button",
             .place = {0, 60, 100, 24},
             .text = "按钮"},
            {.kind = ControlKind::GroupBox,
             .name = "group",
             .place = {110, 0, 120, 80},
             .text = "分组"},
            {.kind = ControlKind::PictureBox,
             .name = "picture",
             .parent = "group",
             .place = {10, 20, 60, 40}},
            {.kind = ControlKind::TabControl,
             .name = "tabs",
             .place = {0, 100, 300, 150},
             .pageTitles = {"甲", "乙"}},
            {.kind = ControlKind::Button,
             .name = "on first page",
             .parent = "tabs",
             .page = 0,
             .place = {10, 40, 80, 24},
             .text = "一"},
            {.kind = ControlKind::Button,
             .name = "on second page",
             .parent = "tabs",
             .page = 1,
             .place = {10, 40, 80, 24},
             .text = "二"},
            {.kind = ControlKind::NonVisual, .name = "nothing"},
        }};
    return definition;
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        testing::layer();
        // Every Controls test starts from a freshly opened window made from the same definition.
        window_ = &testing::openModeless(controlsWindow());
    }
    void TearDown() override {
        window_->close();
        // Lets the close finish before the next test opens this definition again.
        processPendingEvents();
    }
    Window* window_ = nullptr;
};

TEST_F(Controls, StartWithTheDefinitionsTextsInGbk) {
    EXPECT_EQ(window_->caption(), gbkFromUtf8("控件"));
    EXPECT_EQ(window_->control("label").text(), gbkFromUtf8("标签"));
    EXPECT_EQ(window_->control("clear").text(), gbkFromUtf8("透明"));
    EXPECT_EQ(window_->control("edit").text(), gbkFromUtf8("编辑"));
    EXPECT_EQ(window_->control("button").text(), gbkFromUtf8("按钮"));
    EXPECT_EQ(window_->control("group").text(), gbkFromUtf8("分组"));
    // The NonVisual control has no text in its definition and gives back an empty Text.
    EXPECT_EQ(window_->control("nothing").text(), Text());
    // The system holds the caption as the same characters: code page 936 is the ANSI one here.
    wchar_t wide[16] = {};
    // The buffer is zero-filled, so the wstring ends at the copied text. Sixteen wide characters
    // is ample for a two-character caption.
    GetWindowTextW(window_->widget(), wide, 16);
    EXPECT_EQ(std::wstring(wide), L"\u63a7\u4ef6");
}

struct TextRow {
    const char* name;
    const char* control;
    // Held as std::string so that a row can carry any byte sequence, including ones that are not
    // GBK and a 40000-byte run.
    std::string bytes;
};

class ControlTexts : public Controls, public ::testing::WithParamInterface<TextRow> {};

TEST_P(ControlTexts, GiveBackTheTextWritten) {
    Control& control = window_->control(GetParam().control);
    const Text written(GetParam().bytes);
    control.setText(written);
    // The text must come back byte for byte, whether or not the bytes are valid GBK.
    EXPECT_EQ(control.text(), written);
}

// The rows mix GBK text, byte runs that are not GBK, empty strings and a 40000-character edit
// text.
INSTANTIATE_TEST_SUITE_P(Table, ControlTexts,
                         ::testing::Values(TextRow{"LabelGbk", "label", "\xD6\xD0\xCE\xC4"},
                                           TextRow{"LabelNotGbk", "label", "\x81\xFF\x80"},
                                           TextRow{"LabelEmpty", "label", ""},
                                           TextRow{"TransparentLabelNotGbk", "clear", "a\x81"},
                                           TextRow{"EditGbk", "edit", "\xB1\xEA\xCC\xE2 title"},
                                           TextRow{"EditEmpty", "edit", ""},
                                           TextRow{"ButtonGbk", "button", "\xB8\xB4\xD6\xC6"},
                                           TextRow{"GroupGbk", "group", "\xB7\xD6\xD7\xE9"},
                                           TextRow{"EditLong", "edit", std::string(40000, 'z')}),
                         testing::rowName);

TEST_F(Controls, CaptionIsWrittenAtOnceAndMayBeEmpty) {
    window_->setCaption(gbkFromUtf8("新标题"));
    EXPECT_EQ(window_->caption(), gbkFromUtf8("新标题"));
    char bytes[32] = {};
    // GetWindowTextA returns ANSI bytes. Matching them with the GBK bytes holds only while code
    // page 936 is the system's ANSI code page.
    GetWindowTextA(window_->widget(), bytes, sizeof(bytes));
    EXPECT_EQ(Text(bytes), gbkFromUtf8("新标题"));
    // An empty Text is accepted and read back as empty.
    window_->setCaption(Text());
    EXPECT_EQ(window_->caption(), Text());
}

TEST_F(Controls, AWorkerReadsAnEditBoxThroughTheUiThread) {
    Control& edit = window_->control("edit");
    edit.setText(gbkFromUtf8("工作线程"));
    // done is atomic because the worker writes it while this thread polls it.
    std::atomic<bool> done{false};
    Text read;
    DWORD readOn = 0;
    // read and readOn are examined only after join, which orders the worker's writes before those
    // reads.
    std::thread worker([&] {
        read = edit.text();
        readOn = GetCurrentThreadId();
        done = true;
    });
    // The test's name says the read goes through the UI thread, so this thread keeps pumping
    // messages rather than simply joining the worker.
    EXPECT_TRUE(testing::pumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(read, gbkFromUtf8("工作线程"));
    // Shows that text() was called from the worker and not from this thread.
    EXPECT_NE(readOn, GetCurrentThreadId());
}

struct ModeRow {
    const char* name;
    std::int32_t written;
    std::int32_t kept;
};

class DisplayModes : public Controls, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(DisplayModes, AreClampedIntoTheRange) {
    Control& picture = window_->control("picture");
    picture.setDisplayMode(GetParam().written);
    EXPECT_EQ(picture.displayMode(), GetParam().kept);
}

// Values below 0 clamp to 0, and values above 2 clamp to 2. For example, -5 gives 0, while 3 and
// 99 give 2.
INSTANTIATE_TEST_SUITE_P(Table, DisplayModes,
                         ::testing::Values(ModeRow{"Negative", -5, 0}, ModeRow{"Natural", 0, 0},
                                           ModeRow{"Stretch", 1, 1}, ModeRow{"Fit", 2, 2},
                                           ModeRow{"Three", 3, 2}, ModeRow{"Large", 99, 2}),
                         testing::rowName);

TEST_F(Controls, OnlyTheCurrentPagesControlsShow) {
    Control& tabs = window_->control("tabs");
    HWND first = window_->control("on first page").widget();
    HWND second = window_->control("on second page").widget();
    EXPECT_EQ(tabs.currentPage(), 0);
    // Page 0 is current at first, so only its button is visible.
    EXPECT_NE(IsWindowVisible(first), 0);
    EXPECT_EQ(IsWindowVisible(second), 0);
    tabs.setCurrentPage(1);
    EXPECT_EQ(tabs.currentPage(), 1);
    EXPECT_EQ(IsWindowVisible(first), 0);
    EXPECT_NE(IsWindowVisible(second), 0);
    // There are only pages 0 and 1, so page 2 leaves the current page at 1.
    tabs.setCurrentPage(2); // out of range: ignored
    EXPECT_EQ(tabs.currentPage(), 1);
    // A hidden control stays hidden when its page comes back.
    window_->control("on first page").setVisible(false);
    tabs.setCurrentPage(0);
    // The first-page button was hidden explicitly, so switching back to page 0 must not show it
    // again.
    EXPECT_EQ(IsWindowVisible(first), 0);
    // A control that is not a tab control reports -1 for its current page.
    EXPECT_EQ(window_->control("button").currentPage(), -1);
}

// A 2 × 1 24-bit Windows bitmap.
ByteBuffer twoPixelBitmap() {
    const std::uint8_t bytes[] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54,  0,   0, 0,        // file
        40,  0,   0,  0, 2, 0, 0, 0, 1, 0, 0,   0,   1, 0, 24, 0, // info
        0,   0,   0,  0, 8, 0, 0, 0, 0, 0, 0,   0,   0, 0, 0,  0,
        0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0,  0}; // red, blue, padding
    return ByteBuffer(bytes, sizeof(bytes));
}

struct PictureRow {
    const char* name;
    ByteBuffer bytes;
    std::size_t frames;
};

class PictureBytes : public Controls, public ::testing::WithParamInterface<PictureRow> {};

TEST_P(PictureBytes, ShowWhatDecodesAndNothingElse) {
    Control& picture = window_->control("picture");
    // A valid bitmap goes in first, so each row checks that the second call replaces it. Empty,
    // garbage and truncated bytes must drop the old picture to 0 frames rather than keep it.
    picture.setPicture(twoPixelBitmap());
    picture.setPicture(GetParam().bytes);
    const auto* box = win32::PictureBoxWindow::of(picture.widget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->frameCount(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureBytes,
    ::testing::Values(PictureRow{"Bitmap", twoPixelBitmap(), 1},
                      PictureRow{"Empty", ByteBuffer(), 0},
                      PictureRow{"Garbage", ByteBuffer::fromString("not a picture at all"), 0},
                      PictureRow{"TruncatedBitmap", ByteBuffer(twoPixelBitmap().data(), 30), 0}),
    testing::rowName);

TEST_F(Controls, PictureBoxDrawsItsPictureInItsPlace) {
    Control& picture = window_->control("picture");
    // Natural mode draws the picture unscaled, so client pixels (0, 0) and (1, 0) are the bitmap's
    // two pixels.
    picture.setDisplayMode(displayModeNatural);
    picture.setPicture(twoPixelBitmap());
    // Forces any pending paint of the window at once, before the pixels are read.
    UpdateWindow(window_->widget());
    processPendingEvents();
    HDC dc = GetDC(picture.widget());
    const COLORREF left = GetPixel(dc, 0, 0);
    const COLORREF right = GetPixel(dc, 1, 0);
    ReleaseDC(picture.widget(), dc);
    // GetPixel returns a COLORREF, so the expected colours are built with RGB for comparison.
    EXPECT_EQ(left, RGB(255, 0, 0));
    EXPECT_EQ(right, RGB(0, 0, 255));
}

const WindowDefinition& overlapWindow() {
    // Both labels lie inside the picture box's rectangle (10..210 by 10..110). The stretch mode
    // makes a one-pixel bitmap fill the whole box.
    static const WindowDefinition definition{
        .caption = "overlap",
        .outerSize = {300, 200},
        .controls = {
            {.kind = ControlKind::PictureBox,
             .name = "picture",
             .place = {10, 10, 200, 100},
             .displayMode = displayModeStretch},
            {.kind = ControlKind::TransparentLabel,
             .name = "clear",
             .place = {50, 40, 100, 30},
             .text = "字",
             .textColour = Colour::rgb(0, 0, 0),
             .horizontalAlignment = HorizontalAlignment::Right},
            {.kind = ControlKind::Label,
             .name = "opaque",
             .place = {50, 80, 100, 20},
             .text = "字",
             .backColour = Colour::rgb(0, 255, 0)},
        }};
    return definition;
}

// The colour a window shows at a point of its client area.
COLORREF shownAt(HWND window, int x, int y) {
    // Every GetDC is paired with a ReleaseDC.
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// A 1 × 1 24-bit Windows bitmap of one colour.
ByteBuffer onePixelBitmap(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The colour bytes go blue, green, red, as 24-bit bitmaps store a pixel.
    const std::uint8_t bytes[] = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0,    0,     54,  0, 0, 0,        // file
        40,  0,   0,  0, 1, 0, 0, 0, 1,    0,     0,   0, 1, 0, 24, 0, // info
        0,   0,   0,  0, 4, 0, 0, 0, 0,    0,     0,   0, 0, 0, 0,  0,
        0,   0,   0,  0, 0, 0, 0, 0, blue, green, red, 0};
    return ByteBuffer(bytes, sizeof(bytes));
}

void repaintNow(const Window& window) {
    // Invalidates the window and all its children and paints them before returning.
    RedrawWindow(window.widget(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    processPendingEvents();
}

TEST(Overlap, ATransparentLabelShowsThePictureBehindItAndAnOpaqueOneItsColour) {
    testing::layer();
    Window& window = testing::openModeless(overlapWindow());
    // The stretched red pixel fills the whole picture box, including the area behind both labels.
    window.control("picture").setPicture(onePixelBitmap(255, 0, 0));
    repaintNow(window);
    // The label's left part holds no text (it is right-aligned): the picture shows through.
    EXPECT_EQ(shownAt(window.control("clear").widget(), 2, 2), RGB(255, 0, 0));
    // The point (90, 10) lies past the text in a 100-pixel-wide label, so it shows the label's own
    // green background.
    EXPECT_EQ(shownAt(window.control("opaque").widget(), 90, 10), RGB(0, 255, 0)); // past the text
    // A new picture shows behind the label too: the picture box has it painted again.
    window.control("picture").setPicture(onePixelBitmap(0, 0, 255));
    // Only pending events are processed here, not repaintNow, so the blue check proves that
    // setPicture itself has the box painted again.
    processPendingEvents();
    EXPECT_EQ(shownAt(window.control("clear").widget(), 2, 2), RGB(0, 0, 255));
    window.close();
    processPendingEvents();
}

TEST(Fonts, AFaceThisSystemLacksIsReplacedByAnInstalledSubstitute) {
    testing::layer();
    auto& fonts = testing::layer().state().fonts();
    // The resolved name for brushScriptFace must be non-empty.
    const std::string face = fonts.resolvedFace(brushScriptFace);
    EXPECT_FALSE(face.empty());
    const std::string unknown = fonts.resolvedFace("No Such Face 12345");
    // A face with no substitute comes back unchanged.
    EXPECT_EQ(unknown, "No Such Face 12345"); // no substitutes: left to the system
    EXPECT_NE(fonts.font(FontSpec{.face = "SimSun", .height = 12}), nullptr);
    // Two calls with no spec return the same pointer.
    EXPECT_EQ(fonts.font(std::nullopt), fonts.font(std::nullopt)); // made once
}

} // namespace
} // namespace zanvik
