// GIF animation in picture boxes of the Win32 layer: frames shown one after the other on the
// box's timer when the box plays animations, the first frame alone when it does not.
#include "foundation/windows/win32/pictureboxwindow.h"
#include "tests/foundation/windows/win32/win32testing.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>

namespace zanvik {
namespace {

// A 1 × 1 GIF of two frames (black, then white), 20 ms each, looping for ever.
ByteBuffer twoFrameGif() {
    const std::uint8_t bytes[] = {'G',  'I',  'F',  '8',  '9',  'a', 1,   0,   1,
                                  0,    0x80, 0,    0,               // screen, 2-colour table
                                  0,    0,    0,    255,  255,  255, // black, white
                                  0x21, 0xFF, 11,   'N',  'E',  'T', 'S', 'C', 'A',
                                  'P',  'E',  '2',  '.',  '0',  3,   1,   0,   0,
                                  0,    0x21, 0xF9, 4,    0,    2,   0,   0,   0, // 20 ms
                                  0x2C, 0,    0,    0,    0,    1,   0,   1,   0,
                                  0,    2,    2,    0x44, 0x01, 0,           // pixel 0: black
                                  0x21, 0xF9, 4,    0,    2,    0,   0,   0, // 20 ms
                                  0x2C, 0,    0,    0,    0,    1,   0,   1,   0,
                                  0,    2,    2,    0x4C, 0x01, 0, // pixel 1: white
                                  0x3B};
    return ByteBuffer(bytes, sizeof(bytes));
}

const WindowDefinition& animationWindow(bool play) {
    static const auto make = [](bool playing) {
        return WindowDefinition{.caption = "animation",
                                .outerSize = {200, 150},
                                .controls = {{.kind = ControlKind::PictureBox,
                                              .name = "picture",
                                              .place = {10, 10, 50, 50},
                                              .playAnimation = playing}}};
    };
    static const WindowDefinition playing = make(true);
    static const WindowDefinition still = make(false);
    return play ? playing : still;
}

struct AnimationRow {
    const char* name;
    bool play;
    std::size_t frames;
};

class Animation : public ::testing::TestWithParam<AnimationRow> {};

TEST_P(Animation, PlaysOnlyWhenTheBoxSaysSo) {
    testing::layer();
    Window& window = testing::openModeless(animationWindow(GetParam().play));
    Control& picture = window.control("picture");
    picture.setPicture(twoFrameGif());
    const auto* box = win32::PictureBoxWindow::of(picture.widget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->frameCount(), GetParam().frames);
    EXPECT_EQ(box->currentFrame(), 0u);
    if (GetParam().frames > 1) {
        // The second frame comes, and after it the first again: it loops.
        EXPECT_TRUE(testing::pumpUntil([box] { return box->currentFrame() == 1; }));
        EXPECT_TRUE(testing::pumpUntil([box] { return box->currentFrame() == 0; }));
    }
    picture.setPicture(ByteBuffer());
    EXPECT_EQ(box->frameCount(), 0u);
    window.close();
    processPendingEvents();
}

INSTANTIATE_TEST_SUITE_P(Table, Animation,
                         ::testing::Values(AnimationRow{"Playing", true, 2},
                                           AnimationRow{"Still", false, 1}),
                         testing::rowName);

} // namespace
} // namespace zanvik
