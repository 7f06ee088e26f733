/*
 * Tests the designer's copy-image buttons: a press renders the page's template picture box with
 * its captions, writes it to a temporary file, shows that file's path in the page's path box, puts
 * the image on the clipboard and removes the file again. CopyImageTest points TMPDIR and
 * XDG_RUNTIME_DIR at a scratch folder before the designer window opens, so the file and its path
 * can be checked there. Expected images are the picture box as rendered on screen, or the same
 * render with its captions hidden. A parameterised suite posts a close before the click to check
 * when the window is destroyed.
 */
#include "designer/copyimage.h"
#include "foundation/services/folders.h"
#include "foundation/services/widgetcapture.h"
#include "tests/designer/designertestfixture.h"
#include "tests/support/environmentoverride.h"
#include "tests/support/rowname.h"
#include "tests/support/scratchfolder.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace zanvik {
namespace {

namespace fs = std::filesystem;

// One template page: its tab index, its copy button, the copy target (picture box, temporary file
// name and path box), the clipboard image's expected size and the captions lying over the picture.
struct TemplateRow {
    std::int32_t page;
    std::string_view button;
    CopyTarget target;
    QSize size;
    std::vector<std::string_view> captions;
};

// One row per page 0 to 5; only template A has two captions.
const TemplateRow templates[] = {
    {0, "按钮1", designer::templateA, {184, 200}, {"a1", "a2"}},
    {1, "按钮2", designer::templateB, {184, 232}, {"b1"}},
    {2, "按钮3", designer::templateC, {304, 182}, {"C1"}},
    {3, "按钮4", designer::templateD, {200, 235}, {"d1"}},
    {4, "按钮5", designer::templateE, {512, 216}, {"e1"}},
    {5, "按钮6", designer::templateF, {284, 168}, {"F1"}},
};

// Points the temporary-files folder at a fresh scratch folder for one test: the runtime
// folder, which tempFolder takes as it is because it is private (mkdtemp makes it 0700).
class CopyImageTest : public testing::DesignerTest {
protected:
    void SetUp() override {
        // Set before DesignerTest::SetUp opens the window, so the designer sees the scratch folder
        // from its first copy.
        environment.emplace(std::initializer_list<std::pair<const char*, const char*>>{
            {"TMPDIR", scratch.path().c_str()}, {"XDG_RUNTIME_DIR", scratch.path().c_str()}});
        DesignerTest::SetUp();
    }
    void TearDown() override {
        DesignerTest::TearDown();
        // The environment is restored only after the window has closed.
        environment.reset();
    }

    void pressCopy(const TemplateRow& row) {
        // The page is shown first, since a button is only clickable on its own page.
        showPageOf(row.page);
        QTest::mouseClick(widget(row.button), Qt::LeftButton);
    }
    // Whether any template's temporary file is in the scratch folder.
    bool temporaryFileLeft() const {
        for (const auto& row : templates) {
            if (fs::exists(scratch.native(std::string(row.target.tempName)))) {
                return true;
            }
        }
        return false;
    }
    static QImage clipboardImage() {
        // Both sides of each comparison are brought to RGB32, so a difference in image format
        // alone does not make them unequal.
        return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    }
    QImage onScreen(std::string_view picture) const {
        return renderWidgetArea(widget(picture)).convertToFormat(QImage::Format_RGB32);
    }
    // The picture box as it shows with the given captions hidden.
    QImage withoutCaptions(std::string_view picture,
                           const std::vector<std::string_view>& captions) {
        for (const auto caption : captions) {
            widget(caption)->hide();
        }
        QImage image = onScreen(picture);
        // The captions are shown again, so later renders and copies include them.
        for (const auto caption : captions) {
            widget(caption)->show();
        }
        return image;
    }

    testing::ScratchFolder scratch;
    // Optional so it can be created in SetUp from the scratch path and undone in TearDown.
    std::optional<testing::EnvironmentOverride> environment;
};

TEST_F(CopyImageTest, EachButtonPutsItsPictureWithCaptionsOnTheClipboard) {
    for (const auto& row : templates) {
        // Text is put on the clipboard first, so any image read afterwards comes from this copy.
        QGuiApplication::clipboard()->setText("earlier");
        showPageOf(row.page);
        // Seen while the copy handles pending events: the temporary file, a BMP under a .jpg name.
        std::string duringCopy;
        // A zero-delay timer fires only when events are processed, which happens during the copy
        // while the temporary file exists; it reads the file's first two bytes.
        QTimer::singleShot(0, [&] {
            std::ifstream file(scratch.native(std::string(row.target.tempName)), std::ios::binary);
            duringCopy.assign(2, '\0');
            file.read(duringCopy.data(), 2);
        });
        QTest::mouseClick(widget(row.button), Qt::LeftButton);
        const QImage copied = clipboardImage();
        ASSERT_EQ(copied.size(), row.size) << row.button;
        EXPECT_EQ(copied, onScreen(row.target.pictureBox)) << row.button;
        // Unequal to the bare picture, so the captions really are in the copy.
        EXPECT_NE(copied, withoutCaptions(row.target.pictureBox, row.captions))
            << row.button << ": the captions are missing";
        EXPECT_EQ(duringCopy, "BM") << row.button;
        EXPECT_FALSE(fs::exists(scratch.native(std::string(row.target.tempName)))) << row.button;
        const std::string expectedPath = (scratch.path() / row.target.tempName).string();
        // The path box shows the full path of the temporary file in the scratch folder.
        EXPECT_EQ(text(row.target.pathBox), expectedPath) << row.button;
    }
    // Template C's file name is lower-case c1.jpg, unlike its controls C1 and C3.
    EXPECT_EQ(text("C3").substr(text("C3").size() - 6), "c1.jpg");
    EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(CopyImageTest, EmptiedCaptionsAreAbsentFromTheCopy) {
    const TemplateRow& a = templates[0];
    // Emptying edit boxes a3 and a4 empties captions a1 and a2, so the copy must equal the bare
    // picture.
    window->control("a3").setText("");
    window->control("a4").setText("");
    pressCopy(a);
    EXPECT_EQ(clipboardImage(), withoutCaptions("a", a.captions));
}

TEST_F(CopyImageTest, CaptionDraggedHalfOutIsCutAtThePictureEdge) {
    const TemplateRow& a = templates[0];
    window->control("a4").setText("");
    window->control("a3").setText("WWWWWWWWWW");
    // The caption's new x is 168 − 112 = 56.
    widget("a1")->move(168 - 112, 100); // its left half lies left of the picture
    pressCopy(a);
    const QImage copied = clipboardImage();
    const QImage bare = withoutCaptions("a", a.captions);
    ASSERT_EQ(copied.size(), QSize(184, 200));
    EXPECT_EQ(copied, onScreen("a"));
    // The caption's right half shows in the copy's left part, rows 52 to 124 of the picture.
    int changed = 0;
    // Counts pixels in the picture's left 112 columns, rows 52 to 123, that differ from the bare
    // picture; more than 50 means the visible half was drawn, cut at the edge, rather than
    // dropped.
    for (int y = 52; y < 124; ++y) {
        for (int x = 0; x < 112; ++x) {
            changed += copied.pixel(x, y) != bare.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 50);
}

TEST_F(CopyImageTest, CaptionDraggedOffThePictureIsNotInTheCopy) {
    const TemplateRow& a = templates[0];
    // Both captions are moved wholly off the picture, below it and to its right, so the copy
    // equals the bare picture.
    widget("a1")->move(0, 300);
    widget("a2")->move(300, 0);
    pressCopy(a);
    EXPECT_EQ(clipboardImage(), withoutCaptions("a", a.captions));
}

TEST_F(CopyImageTest, CopyingTwiceShowsTheSamePath) {
    // A second copy reuses the same file name, so the path box shows the same a1.jpg path.
    pressCopy(templates[0]);
    const std::string first = text("a5");
    pressCopy(templates[0]);
    EXPECT_EQ(text("a5"), first);
    EXPECT_EQ(first, (scratch.path() / "a1.jpg").string());
}

TEST_F(CopyImageTest, WithoutATemporaryFolderTheBareNameIsUsedInTheCurrentDirectory) {
    const std::string missing = (scratch.path() / "missing").string();
    const testing::EnvironmentOverride nowhere{{"TMPDIR", missing.c_str()},
                                               {"XDG_RUNTIME_DIR", missing.c_str()}};
    ASSERT_TRUE(tempFolder().empty());
    const fs::path before = fs::current_path();
    // The working directory is the scratch folder during the copy, so the bare-named file lands
    // there and its removal can be checked; it is restored straight after the press.
    fs::current_path(scratch.path());
    pressCopy(templates[5]);
    fs::current_path(before);
    EXPECT_EQ(text("F3"), "F1.jpg");
    EXPECT_EQ(clipboardImage().size(), QSize(284, 168));
    EXPECT_FALSE(fs::exists(scratch.native("F1.jpg")));
}

// A close waiting in the queue when the copy handles pending events (Esc pressed during the
// copy, or the window manager's close) closes the window there; the window and the button are
// destroyed only once the button's click has been delivered: a slot of the button's connected
// after the copy's still runs, with the window still there, and the copy ends as usual.
struct QueuedCloseRow {
    const char* name;
    // Makes a fresh event each time; postEvent takes ownership of it.
    QEvent* (*event)();
};

QEvent* escapePress() {
    return new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
}

QEvent* closeRequest() {
    return new QCloseEvent;
}

// Lets gtest show a row by its name.
void PrintTo(const QueuedCloseRow& row, std::ostream* out) {
    *out << row.name;
}

class QueuedCloseDuringTheCopy : public CopyImageTest,
                                 public ::testing::WithParamInterface<QueuedCloseRow> {};

TEST_P(QueuedCloseDuringTheCopy, DestroysTheWindowOnlyAfterTheClick) {
    QGuiApplication::clipboard()->setText("earlier");
    // A QPointer becomes null when its widget is destroyed, so the test can tell whether window
    // and button still exist.
    QPointer<QWidget> designer = window->widget();
    QPointer<QWidget> button = widget("按钮1");
    bool clickDelivered = false;
    bool windowThereAfterTheCopy = false;
    // Connected after the copy's own slot, so it runs once the copy has returned and records
    // whether window and button are still there.
    QObject::connect(static_cast<QPushButton*>(button.data()), &QPushButton::clicked, [&] {
        clickDelivered = true;
        windowThereAfterTheCopy = !designer.isNull() && !button.isNull();
    });
    // Posted before the click, so it waits in the queue until the copy processes pending events.
    QCoreApplication::postEvent(designer, GetParam().event());
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_TRUE(clickDelivered) << "the click's delivery stopped: the button went during it";
    EXPECT_TRUE(windowThereAfterTheCopy);
    // The window closed during the copy, yet the copy still finished and removed its file.
    EXPECT_EQ(openWindow(designerWindowDefinition()), nullptr) << "the window did not close";
    EXPECT_EQ(clipboardImage().size(), QSize(184, 200)) << "the copy did not end";
    EXPECT_FALSE(temporaryFileLeft());
    processPendingEvents();
    // Only after further events are processed is the closed window destroyed.
    EXPECT_TRUE(designer.isNull()) << "the closed window was never destroyed";
}

INSTANTIATE_TEST_SUITE_P(Closes, QueuedCloseDuringTheCopy,
                         ::testing::Values(QueuedCloseRow{"Esc", escapePress},
                                           QueuedCloseRow{"CloseButton", closeRequest}),
                         testing::rowName);

} // namespace
} // namespace zanvik
