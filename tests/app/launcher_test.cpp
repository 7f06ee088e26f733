// MainWindow and AboutWindow: their tables as the user sees them, and the tile sequence.
#include "app/aboutwindow.h"
#include "app/mainwindow.h"
#include "app/processstate.h"
#include "app/tilewindows.h"
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/labelwidget.h"
#include "foundation/windows/layerstate.h"
#include "foundation/windows/pictureboxwidget.h"
#include "tests/foundation/windows/windowtesting.h"
#include "tests/support/rowname.h"

#include <QFontInfo>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace zanvik {
namespace {

// Shared by every launcher test and every tile case: MainWindow is loaded once per suite and
// reused, so each test must leave it open, visible and enabled.
class Launcher : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::layer();
        resetProcessState();
        // Loads MainWindow only when no instance is open yet, so a suite run after another that
        // already opened it reuses that one.
        if (openWindow(mainWindowDefinition()) == nullptr) {
            ASSERT_TRUE(loadWindow(mainWindowDefinition(), Modality::Modeless));
        }
    }
    // Each test starts with the tile unarmed unless it sets the flag itself.
    void SetUp() override { processState().tileArmed = false; }
    void TearDown() override {
        // MainWindow stays open for the whole suite: closing it ends the program.
        for (const auto& window : testing::layer().state().windows()) {
            // Windows are matched by the address of their definition, so only the MainWindow
            // instance is kept; the events processed afterwards let the closes finish before the
            // next test.
            if (&window->definition() != &mainWindowDefinition()) {
                window->close();
            }
        }
        processPendingEvents();
    }
    static Window& main() { return testing::openedWindow(mainWindowDefinition()); }
    static QWidget* tile(const char* name) { return main().control(name).widget(); }
};

// One control's expected geometry in its parent and its UTF-8 text; a null text selects the
// picture-box checks instead.
struct Placed {
    const char* name;
    QRect place;
    const char* text; // null for picture boxes
};

TEST_F(Launcher, MainWindowShowsItsControlsWhereAndAsTheTableSays) {
    EXPECT_EQ(main().widget()->windowTitle(), QString("Zanvik1.2"));
    // The table's 469 x 302 less 6 across and 28 down, so the widget must be 463 x 274.
    EXPECT_EQ(main().widget()->size(), QSize(469 - 6, 302 - 28));
    const Placed expected[] = {
        {"标签4", {8, 8, 440, 24}, "请先选择一个系列然后继续"},
        {"图片框1", {8, 40, 100, 120}, nullptr},
        {"标签1", {8, 161, 100, 24}, "设计图"},
        {"图片框3", {112, 40, 100, 120}, nullptr},
        {"标签3", {112, 161, 100, 24}, "斗图模式启动"},
        {"图片框2", {216, 40, 100, 120}, nullptr},
        {"标签2", {216, 161, 100, 24}, "关于Zanvik"},
        {"图片框4", {320, 40, 104, 120}, nullptr},
        {"标签5", {320, 160, 104, 24}, "上传分享"},
        {"图片框5", {8, 208, 80, 64}, nullptr},
        {"透明标签1", {336, 240, 112, 24}, "待更新......"},
    };
    for (const Placed& row : expected) {
        const Control& control = main().control(row.name);
        EXPECT_EQ(control.widget()->geometry(), row.place) << row.name;
        EXPECT_TRUE(control.widget()->isVisible()) << row.name;
        if (row.text != nullptr) {
            // The control's text is GBK bytes; it is converted so it can be compared with the
            // UTF-8 literal.
            EXPECT_EQ(utf8FromGbk(control.text()), row.text) << row.name;
        } else {
            auto* box = qobject_cast<PictureBoxWidget*>(control.widget());
            ASSERT_NE(box, nullptr) << row.name;
            EXPECT_EQ(box->displayMode(), displayModeStretch) << row.name;
            EXPECT_FALSE(box->currentFrame().isNull()) << row.name << ": its picture decodes";
        }
    }
    // The four tiles that react to the mouse show a pointing hand; the decoration box 图片框5 keeps
    // the arrow.
    for (const char* name : {"图片框1", "图片框2", "图片框3", "图片框4"}) {
        EXPECT_EQ(tile(name)->cursor().shape(), Qt::PointingHandCursor) << name;
    }
    EXPECT_EQ(tile("图片框5")->cursor().shape(), Qt::ArrowCursor);
    const QImage tile2 = qobject_cast<PictureBoxWidget*>(tile("图片框2"))->currentFrame();
    // The frame keeps its own 180 x 160 size although the box stretches it into 100 x 120.
    EXPECT_EQ(tile2.size(), QSize(180, 160));
}

TEST_F(Launcher, TheLabelsUseTheYaHeiFaceThroughItsSubstitute) {
    EXPECT_EQ(QFontInfo(main().control("标签1").widget()->font()).family(),
              QString("WenQuanYi Micro Hei"));
    EXPECT_EQ(QFontInfo(main().control("标签1").widget()->font()).pixelSize(), 12);
}

TEST_F(Launcher, ProcessStateStartsWithItsStartValues) {
    // Every field is dirtied first, so the checks prove that resetProcessState clears each one
    // rather than relying on start values.
    processState().tileArmed = true;
    processState().uploadBuffer = ByteBuffer::fromString("x");
    processState().uploadTotal = 5;
    processState().downloadBuffer = ByteBuffer::fromString("y");
    processState().downloadFinished = true;
    resetProcessState();
    EXPECT_FALSE(processState().tileArmed);
    EXPECT_TRUE(processState().uploadBuffer.empty());
    EXPECT_EQ(processState().uploadTotal, 0);
    EXPECT_TRUE(processState().downloadBuffer.empty());
    EXPECT_FALSE(processState().downloadFinished);
}

// One press and release: armedBefore is set before the press, opensAbout says whether About must
// appear, armedAfter is the flag once events are processed.
struct TileCase {
    const char* name;
    const char* pressOn;   // a control of MainWindow
    const char* releaseOn; // a control of MainWindow
    bool armedBefore;
    bool opensAbout;
    bool armedAfter;
};

class TileSequence : public Launcher, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileSequence, OpensTheWindowOfTheTileThatGetsTheRelease) {
    const TileCase& row = GetParam();
    processState().tileArmed = row.armedBefore;
    // Recorded so the check at the end shows the main window is back at the same place after About
    // hid it.
    const QRect placeBefore = main().widget()->geometry();
    bool aboutWasOpen = false;
    if (row.opensAbout) {
        // Runs while About is open: the main window must be hidden and disabled then, and Esc
        // closes About so the sequence can finish.
        testing::whenOpen(aboutWindowDefinition(), [&aboutWasOpen](Window& about) {
            aboutWasOpen = true;
            EXPECT_FALSE(main().visible());
            EXPECT_TRUE(main().disabled());
            QTest::keyClick(about.widget(), Qt::Key_Escape);
        });
    }
    // These windows are modal and would block the test, so each is closed from inside its own
    // loop; a handler is added only when the window exists in this build.
    if (std::string(row.pressOn) == "图片框4" && shareWindow() != nullptr) {
        // Tile 4 opens the share window modally on the press: close it from inside its loop.
        testing::whenOpen(*shareWindow(), [](Window& share) { share.close(); });
    } else if (std::string(row.releaseOn) == "图片框3" && galleryWindow() != nullptr) {
        // Tile 3 opens the gallery modally when it is part of the build: close it again.
        testing::whenOpen(*galleryWindow(), [](Window& gallery) { gallery.close(); });
    }
    testing::pressLeft(tile(row.pressOn));
    // The pointer goes to the centre of the release control, so the release lands on a control
    // other than the pressed one when the row says so.
    testing::moveMouse(tile(row.releaseOn), testing::centreOf(tile(row.releaseOn)), true);
    testing::releaseLeft(tile(row.releaseOn));
    processPendingEvents();
    EXPECT_EQ(aboutWasOpen, row.opensAbout);
    // About must be closed again in every case, whether or not it opened.
    EXPECT_EQ(openWindow(aboutWindowDefinition()), nullptr);
    EXPECT_EQ(processState().tileArmed, row.armedAfter);
    EXPECT_TRUE(main().visible());
    EXPECT_FALSE(main().disabled());
    EXPECT_EQ(main().widget()->geometry(), placeBefore);
}

// Read together the rows show the flag's rule: a press on a tile arms it, a press on a label does
// not; a release on tile 1 or 2 opens About only when armed and disarms; a release on a label or
// on the decoration box leaves it armed; tile 4 neither sets nor clears it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileSequence,
    ::testing::Values(
        TileCase{"PressAndReleaseOnTile2", "图片框2", "图片框2", false, true, false},
        TileCase{"PressOnTile1ReleaseOnTile2", "图片框1", "图片框2", false, true, false},
        // Tile 3's window (the gallery, closed again at once when it is built) is not About.
        TileCase{"PressOnTile1ReleaseOnTile3", "图片框1", "图片框3", false, false, false},
        TileCase{"ReleaseOutsideTheTilesKeepsTheTileArmed", "图片框2", "标签4", false, false, true},
        TileCase{"ReleaseOnTheDecorationKeepsTheTileArmed", "图片框2", "图片框5", false, false,
                 true},
        TileCase{"ArmedEarlierAPressAnywhereThenReleaseOnTile2", "标签4", "图片框2", true, true,
                 false},
        TileCase{"AReleaseThatFindsItUnarmedDoesNothing", "标签4", "图片框2", false, false, false},
        TileCase{"Tile4LeavesTheFlagAlone", "图片框4", "图片框4", true, false, true}),
    zanvik::testing::rowName);

// The flag is set directly and only a release is sent, as in the case armed earlier, so About
// opens without a press.
TEST_F(Launcher, AboutWindowShowsItsFourLinesOverTheBackground) {
    bool checked = false;
    testing::whenOpen(aboutWindowDefinition(), [&checked](Window& about) {
        checked = true;
        EXPECT_EQ(about.widget()->windowTitle(), QString::fromUtf8("关于Zanvik"));
        // 430 x 306 less 6 and 28: a 424 x 278 widget.
        EXPECT_EQ(about.widget()->size(), QSize(430 - 6, 306 - 28));
        EXPECT_FALSE(about.widget()->windowIcon().isNull());
        const Placed lines[] = {{"透明标签1", {72, 16, 280, 48}, nullptr},
                                {"透明标签2", {200, 128, 192, 40}, nullptr},
                                {"透明标签4", {16, 208, 160, 32}, nullptr},
                                {"透明标签3", {8, 240, 232, 40}, nullptr}};
        for (const Placed& line : lines) {
            QWidget* widget = about.control(line.name).widget();
            EXPECT_EQ(widget->geometry(), line.place) << line.name;
            EXPECT_FALSE(about.control(line.name).text().empty()) << line.name;
            auto* label = qobject_cast<LabelWidget*>(widget);
            ASSERT_NE(label, nullptr);
            // Each line is drawn as a single left-aligned line centred vertically in its box.
            EXPECT_EQ(label->drawingFlags(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
        }
        EXPECT_EQ(QFontInfo(about.control("透明标签1").widget()->font()).family(),
                  QString("AR PL KaitiM GB"));
        EXPECT_EQ(QFontInfo(about.control("透明标签3").widget()->font()).family(),
                  QString("WenQuanYi Micro Hei"));
        EXPECT_TRUE(about.control("透明标签3").widget()->font().bold());
        EXPECT_TRUE(about.control("透明标签3").widget()->font().italic());
        // Closed through the widget, as its close button would, so About's own close path runs.
        about.widget()->close(); // the close button
    });
    processState().tileArmed = true;
    testing::releaseLeft(tile("图片框2"));
    processPendingEvents();
    EXPECT_TRUE(checked) << "tile 2 opened no AboutWindow";
    // About must be gone after its close, and MainWindow shown again.
    EXPECT_EQ(openWindow(aboutWindowDefinition()), nullptr);
    EXPECT_TRUE(main().visible());
}

} // namespace
} // namespace zanvik
