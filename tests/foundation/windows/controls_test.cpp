// Controls of the window layer as the user sees them: pictures by display mode, window
// backgrounds, labels over what lies behind them, list boxes, edit boxes, tab pages, fonts.
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/fontsubstitutions.h"
#include "foundation/windows/labelwidget.h"
#include "foundation/windows/layerstate.h"
#include "foundation/windows/listbox.h"
#include "foundation/windows/pictureboxwidget.h"
#include "foundation/windows/tabcontrolwidget.h"
#include "tests/support/rowname.h"
#include "windowtesting.h"

#include <QBuffer>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace zanvik {
namespace {

// Opaque ARGB values, the form in which QImage::pixel reports the pixels of a grabbed widget, so
// they compare directly with the expected colours.
constexpr QRgb red = 0xFFFF0000;
constexpr QRgb blue = 0xFF0000FF;
constexpr QRgb black = 0xFF000000;

// The RGB32 format has no alpha, so every pixel saved and later read back carries an alpha of FF
// and matches the constants above. The BMP is encoded into an in-memory QByteArray and copied into
// a ByteBuffer, giving setPicture the same bytes a .bmp file would hold.
ByteBuffer bmpBytes(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return ByteBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()));
}

// Picture files for the definitions, which name their pictures by path.
const std::string& pictureFile(const char* name, int width, int height) {
    // Both statics live until the process ends, so each path stays valid for the static window
    // definitions that keep it. Paths are handed out by reference into a std::map, whose
    // references survive later insertions. try_emplace writes the file only on the first call for
    // a name. A later call with the same name returns the first file even if it asks for another
    // size. Every file is solid red whatever the size.
    static QTemporaryDir folder;
    static std::map<std::string, std::string> paths;
    auto [it, added] = paths.try_emplace(name);
    if (added) {
        const QString path = folder.filePath(QString::fromUtf8(name) + ".bmp");
        const ByteBuffer bytes = bmpBytes(width, height, Qt::red);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(bytes.data()), bytes.length());
        it->second = path.toStdString();
    }
    return it->second;
}

// The control callbacks in controlsWindow write here. Its definition is static and built once, so
// its lambdas cannot capture per-test state. Controls::SetUp clears this list before each case.
std::vector<std::string> events;

const WindowDefinition& controlsWindow() {
    // The layout is built on purpose. "box" is 60 × 40 with a blue back colour, the stage for the
    // display-mode cases. The 100 × 40 "under" picture is covered by "clear" on its top 20 rows
    // and by "opaque" on its bottom 20. "inGroupB" has no page of its own and follows "groupB",
    // which sits on page 1. The second and third pictures are made when the definition is first
    // built.
    static const WindowDefinition definition{
        .caption = "controls",
        .outerSize = {506, 428}, // client 500 × 400
        .controls = {
            {.kind = ControlKind::PictureBox,
             .name = "box",
             .place = {0, 0, 60, 40},
             .backColour = Colour::rgb(0, 0, 255)},
            {.kind = ControlKind::PictureBox,
             .name = "framed",
             .place = {70, 0, 60, 40},
             .border = Border::Single,
             .picture = pictureFile("small", 20, 10),
             .displayMode = displayModeStretch},
            {.kind = ControlKind::PictureBox,
             .name = "under",
             .place = {200, 0, 100, 40},
             .picture = pictureFile("under", 10, 10),
             .displayMode = displayModeStretch},
            {.kind = ControlKind::TransparentLabel,
             .name = "clear",
             .place = {200, 0, 100, 20},
             .text = "i"},
            {.kind = ControlKind::Label,
             .name = "opaque",
             .place = {200, 20, 100, 20},
             .text = "i",
             .backColour = Colour::rgb(0, 0, 255)},
            {.kind = ControlKind::ListBox,
             .name = "list",
             .place = {0, 50, 150, 120},
             .tabStop = true,
             .items = {"第一", "第二", "第三"},
             .listItemSelected = [](Window&) { events.emplace_back("selected"); }},
            {.kind = ControlKind::EditBox,
             .name = "edit",
             .place = {160, 50, 150, 24},
             .tabStop = true,
             .border = Border::Sunken,
             .textChanged = [](Window&) { events.emplace_back("changed"); }},
            {.kind = ControlKind::EditBox,
             .name = "path",
             .place = {160, 80, 150, 24},
             .readOnly = true},
            {.kind = ControlKind::TabControl,
             .name = "tabs",
             .place = {0, 180, 300, 200},
             .pageTitles = {"A", "B", "C"}},
            {.kind = ControlKind::Label,
             .name = "onA",
             .parent = "tabs",
             .page = 0,
             .place = {10, 5, 50, 20},
             .text = "A"},
            {.kind = ControlKind::GroupBox,
             .name = "groupB",
             .parent = "tabs",
             .page = 1,
             .place = {10, 40, 200, 100},
             .text = "属性",
             .horizontalAlignment = HorizontalAlignment::Centre},
            {.kind = ControlKind::Label,
             .name = "inGroupB",
             .parent = "groupB",
             .place = {16, 24, 56, 24},
             .text = "第一句话"},
            {.kind = ControlKind::Label,
             .name = "hiddenOnB",
             .parent = "tabs",
             .page = 1,
             .place = {220, 40, 50, 20},
             .visible = false,
             .text = "x"},
        }};
    return definition;
}

// Each case starts the layer, clears the recorded events and loads and opens a fresh modeless
// window. TearDown closes it and runs pending events, so the close is carried out before the next
// case loads the same definition.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        testing::layer();
        events.clear();
        ASSERT_TRUE(loadWindow(controlsWindow(), Modality::Modeless));
        window_ = &testing::openedWindow(controlsWindow());
    }
    void TearDown() override {
        window_->close();
        processPendingEvents();
    }
    Control& control(const char* name) const { return window_->control(name); }
    // grab renders the control alone, so pixel coordinates in the expectations are relative to the
    // control's own top-left corner.
    QImage shot(const char* name) const { return control(name).widget()->grab().toImage(); }
    Window* window_ = nullptr;
};

// The picture is solid red, while the box's back colour shows blue wherever the picture does not
// reach.
struct ModeCase {
    const char* name;
    QSize picture;
    std::int32_t mode;
    std::vector<std::pair<QPoint, QRgb>> pixels; // in the 60 × 40 box
};

class DisplayModes : public Controls, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DisplayModes, PlaceThePictureInTheBox) {
    const ModeCase& row = GetParam();
    control("box").setPicture(bmpBytes(row.picture.width(), row.picture.height(), Qt::red));
    control("box").setDisplayMode(row.mode);
    // The mode read back is the value set, clamped to 0..2. So -5 reads back as 0 and 9 reads back
    // as 2.
    EXPECT_EQ(control("box").displayMode(), std::clamp(row.mode, 0, 2));
    const QImage image = shot("box");
    for (const auto& [at, colour] : row.pixels) {
        EXPECT_EQ(image.pixel(at), colour) << at.x() << "," << at.y();
    }
}

// Traced in the 60 × 40 box: a natural 20 × 10 picture covers x 0..19 and y 0..9, so (30,5) and
// (5,20) are blue. Centred, it covers x 20..39 and y 15..24, so (19,20) is just outside it. A 120
// × 40 picture has a 3:1 shape and shrinks to 60 × 20, centred on rows 10..29. That makes the full
// width red at row 20 and leaves rows 5 and 35 blue.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplayModes,
    ::testing::Values(
        ModeCase{
            "NaturalAtTopLeft", {20, 10}, 0, {{{5, 5}, red}, {{30, 5}, blue}, {{5, 20}, blue}}},
        ModeCase{"Stretched", {20, 10}, 1, {{{5, 5}, red}, {{58, 38}, red}}},
        ModeCase{"SmallerIsCentredNotEnlarged",
                 {20, 10},
                 2,
                 {{{30, 20}, red}, {{5, 5}, blue}, {{55, 35}, blue}, {{19, 20}, blue}}},
        ModeCase{"LargerIsShrunkKeepingItsShape",
                 {120, 40},
                 2,
                 {{{2, 20}, red}, {{57, 20}, red}, {{30, 5}, blue}, {{30, 35}, blue}}},
        ModeCase{"BelowTheRangeIsClampedToNatural", {20, 10}, -5, {{{5, 5}, red}, {{30, 5}, blue}}},
        ModeCase{"AboveTheRangeIsClampedToFit", {20, 10}, 9, {{{30, 20}, red}, {{5, 5}, blue}}}),
    zanvik::testing::rowName);

// Each round first fills the box with a stretched red picture and then sets bytes that do not
// decode: empty, a bare "BM", then plain text. Blue at the centre shows the failed decode removed
// the earlier picture instead of keeping it.
TEST_F(Controls, BytesThatDoNotDecodeLeaveOnlyTheBackColour) {
    for (const ByteBuffer& bytes :
         {ByteBuffer(), ByteBuffer::fromString("BM"), ByteBuffer::fromString("not a picture")}) {
        control("box").setPicture(bmpBytes(20, 10, Qt::red));
        control("box").setDisplayMode(displayModeStretch);
        control("box").setPicture(bytes);
        EXPECT_EQ(shot("box").pixel(30, 20), blue);
    }
}

// The corners are the black border line. (1,1) is already red, so the stretched picture fills
// everything inside that one-pixel line.
TEST_F(Controls, ASingleBorderIsAOnePixelLineAroundThePicture) {
    const QImage image = shot("framed");
    EXPECT_EQ(image.pixel(0, 0), black);
    EXPECT_EQ(image.pixel(59, 39), black);
    EXPECT_EQ(image.pixel(1, 1), red);
}

// The grabbed region is exactly the "under" picture. Row 10 falls in the transparent label (rows
// 0..19), and row 30 falls in the opaque blue label (rows 20..39).
TEST_F(Controls, ATransparentLabelShowsWhatLiesBehindItAndALabelPaintsItsBackColour) {
    const QImage image = window_->widget()->grab(QRect(200, 0, 100, 40)).toImage();
    EXPECT_EQ(image.pixel(90, 10), red) << "the picture shows through the transparent label";
    EXPECT_EQ(image.pixel(90, 30), blue) << "the opaque label covers the picture";
}

// Needs ImageMagick's convert at that fixed path, or the first assertion fails. It makes an 8 × 8
// GIF whose first frame is red and second blue, a delay of 3 hundredths of a second, and "-loop 0"
// for endless repeats. Waiting for blue and then red again shows the frames advance and wrap
// around.
TEST_F(Controls, AGifWithSeveralFramesAnimates) {
    QTemporaryDir folder;
    const QString gif = folder.filePath("two.gif");
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {"-delay", "3", "-size", "8x8", "xc:red",
                                                     "xc:blue", "-loop", "0", gif}),
              0);
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    control("box").setPicture(ByteBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size())));
    auto* box = qobject_cast<PictureBoxWidget*>(control("box").widget());
    ASSERT_EQ(box->frameCount(), 2u);
    EXPECT_EQ(box->currentFrame().pixel(0, 0), red);
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->currentFrame().pixel(0, 0) == blue; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->currentFrame().pixel(0, 0) == red; }, 2000))
        << "loops for ever";
}

// The rectangle of the pixels that are not the background colour.
QRect inkOf(const QImage& image, QRgb background) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// Where the text of a 240 × 120 label lands: the third of the width or height it must lie in.
enum class Third : std::uint8_t { First, Middle, Last, Any };

// across and down are checked against the 240-pixel width and the 120-pixel height. severalLines
// says whether the ink may be taller than one line of the font.
struct LabelCase {
    const char* name;
    HorizontalAlignment horizontal;
    VerticalAlignment vertical;
    bool wordWrap;
    const char* text;
    Third across;
    Third down;
    bool severalLines;
};

class LabelDrawing : public ::testing::TestWithParam<LabelCase> {};

// Integer thirds: with size 240 and Middle, start is 1 × 240 / 3 = 80, so the ink must lie within
// 80..159. The enum's order First, Middle, Last gives the multipliers 0, 1 and 2.
bool within(int from, int to, Third third, int size) {
    if (third == Third::Any) {
        return true;
    }
    const int start = static_cast<int>(third) * size / 3;
    return from >= start && to < start + size / 3;
}

// The label is built on its own, with no window or parent. Its white fill matches the background
// inkOf is given below, so only the drawn text counts as ink.
TEST_P(LabelDrawing, PutsTheTextWhereItsAlignmentAndWordWrapSay) {
    const LabelCase& row = GetParam();
    const ControlDefinition definition{.kind = ControlKind::Label,
                                       .horizontalAlignment = row.horizontal,
                                       .verticalAlignment = row.vertical,
                                       .wordWrap = row.wordWrap};
    LabelWidget label(nullptr, false, definition, Qt::black, Qt::white);
    label.resize(240, 120);
    label.setText(QString::fromUtf8(row.text));
    const QRect ink = inkOf(label.grab().toImage(), 0xFFFFFFFF);
    ASSERT_FALSE(ink.isEmpty()) << "no text drawn";
    EXPECT_TRUE(within(ink.left(), ink.right(), row.across, 240))
        << "text across " << ink.left() << ".." << ink.right();
    EXPECT_TRUE(within(ink.top(), ink.bottom(), row.down, 120))
        << "text down " << ink.top() << ".." << ink.bottom();
    const int lineHeight = QFontMetrics(label.font()).height();
    // Ink taller than one font line means the text was drawn on more than one line.
    EXPECT_EQ(ink.height() > lineHeight, row.severalLines) << "ink height " << ink.height();
}

// A long text without word wrap stays one line (cut at the label's edges); with it, the lines
// start at the top whatever the vertical alignment.
INSTANTIATE_TEST_SUITE_P(
    Rules, LabelDrawing,
    ::testing::Values(
        LabelCase{"LeftTop", HorizontalAlignment::Left, VerticalAlignment::Top, false, "ab",
                  Third::First, Third::First, false},
        LabelCase{"CentreCentre", HorizontalAlignment::Centre, VerticalAlignment::Centre, false,
                  "ab", Third::Middle, Third::Middle, false},
        LabelCase{"RightBottom", HorizontalAlignment::Right, VerticalAlignment::Bottom, false, "ab",
                  Third::Last, Third::Last, false},
        LabelCase{"LongTextWithoutWrapIsOneLine", HorizontalAlignment::Left,
                  VerticalAlignment::Centre, false,
                  "一二三四五六七八九十 一二三四五六七八九十 一二三四五六七八九十", Third::Any,
                  Third::Middle, false},
        LabelCase{"WrappedStartsAtTheTopEvenWhenBottomAligned", HorizontalAlignment::Centre,
                  VerticalAlignment::Bottom, true, "ab", Third::Middle, Third::First, false},
        LabelCase{"WrappedRightAndCentredStartsAtTheTop", HorizontalAlignment::Right,
                  VerticalAlignment::Centre, true, "ab", Third::Last, Third::First, false},
        LabelCase{"WrappedLongTextTakesSeveralLines", HorizontalAlignment::Left,
                  VerticalAlignment::Bottom, true,
                  "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn",
                  Third::Any, Third::First, true}),
    zanvik::testing::rowName);

// Indexes outside 0..count-1 return an empty Text rather than failing. Item texts are compared in
// GBK, and adding returns the new item's index.
TEST_F(Controls, AListBoxReadsItsItemsAndReportsNoSelectionAsMinusOne) {
    Control& list = control("list");
    EXPECT_EQ(listItemCount(list), 3);
    EXPECT_EQ(listSelection(list), -1);
    EXPECT_EQ(listItemText(list, -1), Text());
    EXPECT_EQ(listItemText(list, 3), Text());
    EXPECT_EQ(listItemText(list, 1), gbkFromUtf8("第二"));
    EXPECT_EQ(listAddItem(list, gbkFromUtf8("第四")), 3);
    EXPECT_EQ(listItemText(list, 3), gbkFromUtf8("第四"));
    listClear(list);
    EXPECT_EQ(listItemCount(list), 0);
    EXPECT_EQ(listItemText(list, 0), Text());
    // The list operations on another kind do nothing.
    EXPECT_EQ(listAddItem(control("edit"), "x"), -1);
    EXPECT_EQ(listSelection(control("edit")), -1);
}

// The click goes to the viewport, where QListWidget takes mouse input, at the centre of the second
// item's rectangle. Both the click and the Down key count as the user's changes. Adding and
// clearing items from code raise nothing, and clearing leaves no selection.
TEST_F(Controls, ListItemSelectedIsRaisedForTheUsersChangesOnly) {
    Control& list = control("list");
    auto* widget = qobject_cast<QListWidget*>(list.widget());
    const QRect second = widget->visualItemRect(widget->item(1));
    testing::pressLeft(widget->viewport(), second.center());
    testing::releaseLeft(widget->viewport(), second.center());
    processPendingEvents();
    EXPECT_EQ(listSelection(list), 1);
    EXPECT_EQ(events, std::vector<std::string>{"selected"});

    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(listSelection(list), 2);
    EXPECT_EQ(events.size(), 2u);

    listAddItem(list, "more");
    listClear(list);
    listAddItem(list, "again");
    processPendingEvents();
    EXPECT_EQ(events.size(), 2u) << "adding and clearing are not the user's changes";
    EXPECT_EQ(listSelection(list), -1);
}

// Each typed key and the backspace raises one "changed" event. The text crosses the control in GBK
// in both directions. QLineEdit's default maximum length is 32767 characters, so keeping all 40000
// shows that limit does not apply here.
TEST_F(Controls, AnEditBoxReportsEveryChangeAndSpeaksGbk) {
    Control& edit = control("edit");
    QTest::keyClicks(edit.widget(), "ab");
    EXPECT_EQ(events.size(), 2u);
    QTest::keyClick(edit.widget(), Qt::Key_Backspace);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(edit.text(), Text("a"));
    edit.setText(gbkFromUtf8("谁给你的勇气？"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(edit.widget())->text(), QString::fromUtf8("谁给你的勇气？"));
    EXPECT_EQ(edit.text(), gbkFromUtf8("谁给你的勇气？"));
    const std::string longText(40000, 'x');
    edit.setText(Text(longText));
    EXPECT_EQ(edit.text().length(), 40000) << "no length limit";
}

TEST_F(Controls, AReadOnlyEditBoxTakesNoTyping) {
    QTest::keyClicks(control("path").widget(), "typed");
    EXPECT_EQ(control("path").text(), Text());
}

// qWaitFor keeps processing events while it polls, so the UI thread stays free to serve the
// worker's read. join comes only once done is set. done's atomic store and load order the write to
// read before it is compared.
TEST_F(Controls, AWorkerThreadReadsAnEditBoxThroughTheUiThread) {
    control("edit").setText("title");
    Text read;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        read = control("edit").text();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    worker.join();
    EXPECT_EQ(read, Text("title"));
}

// Switching to page B is done with a real click on the centre of its title. "hiddenOnB" shows only
// when both its own setting and the current page allow it. Page 7 does not exist among the three
// pages, so setCurrentPage ignores it and page 2 stays current.
TEST_F(Controls, ATabControlShowsOnlyTheCurrentPagesControls) {
    auto visible = [this](const char* name) { return control(name).widget()->isVisible(); };
    EXPECT_EQ(control("tabs").currentPage(), 0);
    EXPECT_TRUE(visible("onA"));
    EXPECT_FALSE(visible("groupB"));
    EXPECT_FALSE(visible("inGroupB"));

    auto* tabs = qobject_cast<TabControlWidget*>(control("tabs").widget());
    const QRect titleB = tabs->tabBar()->tabRect(1);
    testing::pressLeft(tabs->tabBar(), titleB.center());
    testing::releaseLeft(tabs->tabBar(), titleB.center());
    EXPECT_EQ(control("tabs").currentPage(), 1);
    EXPECT_FALSE(visible("onA"));
    EXPECT_TRUE(visible("groupB"));
    EXPECT_TRUE(visible("inGroupB"));
    EXPECT_FALSE(visible("hiddenOnB")) << "hidden by its own setting, whatever its page";

    control("hiddenOnB").setVisible(true);
    EXPECT_TRUE(visible("hiddenOnB"));
    control("tabs").setCurrentPage(2);
    EXPECT_FALSE(visible("hiddenOnB"));
    EXPECT_FALSE(visible("groupB"));
    control("tabs").setCurrentPage(7); // no such page
    EXPECT_EQ(control("tabs").currentPage(), 2);
}

// Child places count from the container's own top-left corner, not from below the tab bar or the
// group title. "inGroupB" therefore lands at (0 + 10 + 16, 180 + 40 + 24) = (26, 244) in the
// window.
TEST_F(Controls, ContainerChildrenArePlacedInTheContainersWholeRectangle) {
    EXPECT_EQ(control("onA").widget()->geometry(), QRect(10, 5, 50, 20));
    EXPECT_EQ(control("inGroupB").widget()->geometry(), QRect(16, 24, 56, 24));
    EXPECT_EQ(control("inGroupB").widget()->mapTo(window_->widget(), QPoint(0, 0)),
              QPoint(0 + 10 + 16, 180 + 40 + 24));
}

// A disabled edit box takes no typed text, and hiding the box takes effect without processing
// events first.
TEST_F(Controls, DisabledAndHiddenApplyAtOnce) {
    control("edit").setDisabled(true);
    EXPECT_FALSE(control("edit").widget()->isEnabled());
    QTest::keyClicks(control("edit").widget(), "x");
    EXPECT_EQ(control("edit").text(), Text());
    control("edit").setDisabled(false);
    control("box").setVisible(false);
    EXPECT_FALSE(control("box").widget()->isVisible());
}

// The background picture is 20 × 10 and solid red, and the window's back colour is blue.
struct BackgroundCase {
    const char* name;
    std::int32_t mode;
    std::vector<std::pair<QPoint, QRgb>> pixels; // in the 100 × 60 client area
};

// Each Mode gets its own instantiation and so its own static definition. All four share the one
// "background" picture file. The outer size keeps the same 6 and 28 pixel margins as
// controlsWindow, which leaves a 100 × 60 client area.
template <std::int32_t Mode> const WindowDefinition& backgroundWindow() {
    static const WindowDefinition definition{.caption = "background",
                                             .outerSize = {106, 88},
                                             .backColour = Colour::rgb(0, 0, 255),
                                             .backgroundPicture = pictureFile("background", 20, 10),
                                             .backgroundMode = Mode};
    return definition;
}

class Backgrounds : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(Backgrounds, FollowTheirMode) {
    testing::layer();
    // Indexed by the case's mode, which must stay within 0..3.
    static const WindowDefinition* const byMode[] = {&backgroundWindow<0>(), &backgroundWindow<1>(),
                                                     &backgroundWindow<2>(),
                                                     &backgroundWindow<3>()};
    const WindowDefinition& definition = *byMode[GetParam().mode];
    ASSERT_TRUE(loadWindow(definition, Modality::Modeless));
    Window& window = testing::openedWindow(definition);
    const QImage image = window.widget()->grab().toImage();
    for (const auto& [at, colour] : GetParam().pixels) {
        EXPECT_EQ(image.pixel(at), colour) << at.x() << "," << at.y();
    }
    window.close();
    processPendingEvents();
}

// Traced in the 100 × 60 client area: top-left leaves (50,30) blue. Tiles repeat every 20 × 10, so
// (95,55) lies in a tile. Centred covers x 40..59 and y 25..34, which contains (50,30) but not
// (5,5).
INSTANTIATE_TEST_SUITE_P(
    Modes, Backgrounds,
    ::testing::Values(BackgroundCase{"OwnSizeAtTopLeft", 0, {{{5, 5}, red}, {{50, 30}, blue}}},
                      BackgroundCase{"Tiled", 1, {{{5, 5}, red}, {{95, 55}, red}}},
                      BackgroundCase{"Centred", 2, {{{50, 30}, red}, {{5, 5}, blue}}},
                      BackgroundCase{"Stretched", 3, {{{5, 5}, red}, {{95, 55}, red}}}),
    zanvik::testing::rowName);

// Depends on the WenQuanYi Micro Hei and AR PL KaitiM GB families being installed. With no spec,
// fontFromSpec also gives WenQuanYi Micro Hei. Weight 700 comes out bold, and height 16 comes out
// as a 16-pixel font.
TEST(Fonts, TheWindowsFacesFindInstalledFacesWithChineseGlyphs) {
    testing::layer();
    const std::pair<std::optional<FontSpec>, const char*> cases[] = {
        {FontSpec{.face = "微软雅黑", .height = 12}, "WenQuanYi Micro Hei"},
        {FontSpec{.face = "SimSun", .height = 12}, "WenQuanYi Micro Hei"},
        {FontSpec{.face = brushScriptFace, .height = 29}, "AR PL KaitiM GB"},
        {std::nullopt, "WenQuanYi Micro Hei"},
    };
    for (const auto& [spec, family] : cases) {
        const QFont font = fontFromSpec(spec);
        EXPECT_EQ(QFontInfo(font).family(), QString(family)) << font.family().toStdString();
    }
    const QFont bold = fontFromSpec(FontSpec{.face = "微软雅黑", .height = 16, .weight = 700});
    EXPECT_EQ(QFontInfo(bold).pixelSize(), 16);
    EXPECT_TRUE(QFontInfo(bold).bold());
}

} // namespace
} // namespace zanvik
