// Opening, closing, modal windows, pending events and handles of the window layer.
#include "foundation/values/gbkcodec.h"
#include "foundation/windows/controlhandle.h"
#include "foundation/windows/layerstate.h"
#include "tests/support/rowname.h"
#include "windowtesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik {
namespace {

using testing::later;
using testing::layer;

// What the definitions' handlers saw, in order; SetUp clears it for each case.
std::vector<std::string> events;

void record(const char* what) {
    events.emplace_back(what);
}

const WindowDefinition& plainWindow() {
    static const WindowDefinition definition{
        .caption = "plain",
        .outerSize = {469, 302},
        .created =
            [](Window& window) {
                // Records whether the widget was already visible. The tests use this to tell when
                // created ran relative to showing.
                record(window.widget()->isVisible() ? "created-visible" : "created-hidden");
            },
        .willBeDestroyed = [](Window&) { record("willBeDestroyed"); },
        .controls =
            {
                {.kind = ControlKind::Label,
                 .name = "label",
                 .place = {8, 8, 100, 24},
                 .text = "初始"},
                {.kind = ControlKind::EditBox,
                 .name = "edit",
                 .place = {8, 40, 100, 24},
                 .tabStop = true,
                 .text = "编辑"},
                {.kind = ControlKind::Button,
                 .name = "button",
                 .place = {8, 72, 80, 24},
                 .tabStop = true,
                 .text = "按钮(&B)",
                 .clicked = [](Window&) { record("clicked"); }},
                {.kind = ControlKind::EditBox,
                 .name = "notab",
                 .place = {8, 104, 100, 24},
                 .tabStop = false},
                {.kind = ControlKind::Button,
                 .name = "second",
                 .place = {120, 72, 80, 24},
                 .tabStop = true,
                 .text = "二"},
                {.kind = ControlKind::ListBox,
                 .name = "list",
                 .place = {220, 8, 120, 100},
                 .items = {"一", "二"}},
            }};
    return definition;
}

const WindowDefinition& otherWindow() {
    static const WindowDefinition definition{.caption = "other", .outerSize = {200, 150}};
    return definition;
}

const WindowDefinition& modalWindow() {
    static const WindowDefinition definition{.caption = "modal", .outerSize = {300, 200}};
    return definition;
}

const WindowDefinition& noEscWindow() {
    static const WindowDefinition definition{
        .caption = "no esc", .outerSize = {200, 150}, .escCloses = false};
    return definition;
}

class WindowLifecycle : public ::testing::Test {
protected:
    // Makes the layer exist and starts each case with no recorded events.
    void SetUp() override {
        layer();
        events.clear();
    }
    void TearDown() override {
        auto& open = layer().state().windows();
        // Closes the last open window and pumps, so it is destroyed and leaves the list, until
        // none remain. The next case then starts with no windows.
        while (!open.empty()) {
            open.back()->close();
            processPendingEvents();
        }
    }
    static Window& open(const WindowDefinition& definition) {
        // Fails the case, without stopping it, if the modeless load is refused.
        EXPECT_TRUE(loadWindow(definition, Modality::Modeless));
        return testing::openedWindow(definition);
    }
};

TEST_F(WindowLifecycle, ClientAreaIsOuterLessFrameAndOuterRectangleIsCentred) {
    Window& window = open(plainWindow());
    QWidget* widget = window.widget();
    // The frame takes 6 pixels across (3 a side) and 28 down (25 on top, 3 below). The 469 by 302
    // outer size leaves a 463 by 274 client area.
    EXPECT_EQ(widget->size(), QSize(469 - 6, 302 - 28));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The outer rectangle is centred and the client area sits 3 right and 25 down from it. On a
    // 1920 by 1080 screen that is outer (725, 389) and client (728, 414).
    const QPoint outerTopLeft((screen.width() - 469) / 2, (screen.height() - 302) / 2);
    EXPECT_EQ(widget->geometry().topLeft(), outerTopLeft + QPoint(3, 25));
    // A control's place is used unchanged as its client-area geometry.
    EXPECT_EQ(window.control("button").widget()->geometry(), QRect(8, 72, 80, 24));
}

TEST_F(WindowLifecycle, CreatedRunsOnceBeforeTheWindowIsShown) {
    Window& window = open(plainWindow());
    EXPECT_TRUE(window.widget()->isVisible());
    // The single "created-hidden" entry shows created ran once, before the window became visible.
    EXPECT_EQ(events, std::vector<std::string>{"created-hidden"});
}

struct ClosingWay {
    const char* name;
    void (*close)(Window&);
};

class ClosingWays : public WindowLifecycle, public ::testing::WithParamInterface<ClosingWay> {};

TEST_P(ClosingWays, DestroyTheWindowAndRaiseWillBeDestroyedOnce) {
    Window& window = open(plainWindow());
    // QPointer turns null when the widget is deleted. The case can see destruction without keeping
    // a dangling pointer.
    QPointer<QWidget> widget = window.widget();
    GetParam().close(window);
    processPendingEvents();
    EXPECT_EQ(openWindow(plainWindow()), nullptr);
    EXPECT_TRUE(widget.isNull());
    // Every way of closing raises willBeDestroyed exactly once.
    EXPECT_EQ(events, (std::vector<std::string>{"created-hidden", "willBeDestroyed"}));
}

INSTANTIATE_TEST_SUITE_P(
    AllWays, ClosingWays,
    ::testing::Values(
        ClosingWay{"CloseButton", [](Window& window) { window.widget()->close(); }},
        ClosingWay{"EscThroughTheWindowSystem",
                   [](Window& window) {
                       // Sends Esc through the window handle, the way the window system delivers
                       // keys, not straight to the widget.
                       QTest::keyClick(window.widget()->windowHandle(), Qt::Key_Escape);
                   }},
        ClosingWay{"EscOnTheWindow",
                   [](Window& window) { QTest::keyClick(window.widget(), Qt::Key_Escape); }},
        ClosingWay{"EscInAnEditBox",
                   [](Window& window) {
                       QTest::keyClick(window.control("edit").widget(), Qt::Key_Escape);
                   }},
        ClosingWay{"EscOnAButton",
                   [](Window& window) {
                       QTest::keyClick(window.control("button").widget(), Qt::Key_Escape);
                   }},
        ClosingWay{"EscInAListBox",
                   [](Window& window) {
                       // Esc from each kind of focused control must close the window too.
                       QTest::keyClick(window.control("list").widget(), Qt::Key_Escape);
                   }},
        ClosingWay{"CloseCall", [](Window& window) { window.close(); }}),
    zanvik::testing::rowName);

TEST_F(WindowLifecycle, EscLeavesAWindowOpenWhenItsEscSettingIsOff) {
    Window& window = open(noEscWindow());
    QTest::keyClick(window.widget(), Qt::Key_Escape);
    processPendingEvents();
    // With escCloses false the same window stays open after Esc and pumping.
    EXPECT_EQ(openWindow(noEscWindow()), &window);
}

TEST_F(WindowLifecycle, ReopeningShowsTheInitialTextsAndPlaces) {
    Window& first = open(plainWindow());
    first.control("label").setText("改过");
    first.control("label").widget()->move(200, 150);
    // Text typed into the edit box is lost with the window.
    QTest::keyClicks(first.control("edit").widget(), "xyz");
    first.close();
    processPendingEvents();

    Window& second = open(plainWindow());
    // text() gives GBK bytes, hence the comparison with gbkFromUtf8. Each reopening starts from
    // the definition again, ignoring the changed text, the moved label and the typing.
    EXPECT_EQ(second.control("label").text(), gbkFromUtf8("初始"));
    EXPECT_EQ(second.control("label").widget()->pos(), QPoint(8, 8));
    EXPECT_EQ(second.control("edit").text(), gbkFromUtf8("编辑"));
}

TEST_F(WindowLifecycle, CaptionWritesShowAtOnceEmptyIncluded) {
    Window& window = open(plainWindow());
    window.setCaption(gbkFromUtf8("正在请求"));
    EXPECT_EQ(window.widget()->windowTitle(), QString::fromUtf8("正在请求"));
    EXPECT_EQ(window.caption(), gbkFromUtf8("正在请求"));
    // An empty Text clears the title rather than leaving the old one.
    window.setCaption(Text());
    EXPECT_EQ(window.widget()->windowTitle(), QString());
}

TEST_F(WindowLifecycle, ProcessPendingEventsRunsWhatWaitsAndReturnsOnAnEmptyQueue) {
    processPendingEvents(); // nothing waits: returns at once
    bool ran = false;
    // A queued call does not run until events are processed, so ran is still false on the next
    // line.
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(ran);
    processPendingEvents();
    EXPECT_TRUE(ran);
    processPendingEvents();
}

struct ModalCase {
    const char* name;
    bool plainDisabledBefore;
    bool otherDisabledBefore;
};

class ModalWindows : public WindowLifecycle, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalWindows, DisableEveryOtherWindowAndRestoreEachOnesEarlierState) {
    Window& plain = open(plainWindow());
    Window& other = open(otherWindow());
    plain.setDisabled(GetParam().plainDisabledBefore);
    other.setDisabled(GetParam().otherDisabledBefore);
    bool checkedInside = false;
    // later's routine runs inside loadWindow's modal loop. checkedInside must already be true when
    // loadWindow returns.
    later([&] {
        Window& modal = testing::openedWindow(modalWindow());
        EXPECT_TRUE(plain.disabled());
        EXPECT_TRUE(other.disabled());
        EXPECT_FALSE(modal.disabled());
        // The disabled windows keep their look: their controls are not greyed.
        EXPECT_TRUE(plain.control("button").widget()->isEnabled());
        // A click on a disabled window brings the modal window forward.
        QApplication::setActiveWindow(plain.widget());
        // A click on the disabled plain window must hand activation to the modal window within two
        // seconds.
        testing::pressLeft(plain.widget(), QPoint(300, 200));
        testing::releaseLeft(plain.widget(), QPoint(300, 200));
        EXPECT_TRUE(QTest::qWaitFor(
            [&modal] { return QApplication::activeWindow() == modal.widget(); }, 2000));
        checkedInside = true;
        // Closing the modal lets the loadWindow call below return.
        modal.close();
    });
    EXPECT_TRUE(loadWindow(modalWindow(), Modality::Modal));
    EXPECT_TRUE(checkedInside);
    EXPECT_EQ(openWindow(modalWindow()), nullptr); // returned only once it was destroyed
    // Each window gets back its own earlier state, including a window that was disabled before.
    EXPECT_EQ(plain.disabled(), GetParam().plainDisabledBefore);
    EXPECT_EQ(other.disabled(), GetParam().otherDisabledBefore);
}

INSTANTIATE_TEST_SUITE_P(EarlierStates, ModalWindows,
                         ::testing::Values(ModalCase{"BothEnabled", false, false},
                                           ModalCase{"OneDisabledBefore", true, false},
                                           ModalCase{"BothDisabledBefore", true, true}),
                         zanvik::testing::rowName);

TEST_F(WindowLifecycle, ADisabledWindowTakesNoInputButKeepsItsLook) {
    Window& window = open(plainWindow());
    QWidget* button = window.control("button").widget();
    window.setDisabled(true);
    // On a disabled window the click, the Esc and the close request below are all ignored. The
    // window stays open and nothing past "created-hidden" is recorded.
    testing::pressLeft(button);
    testing::releaseLeft(button);
    QTest::keyClick(window.widget(), Qt::Key_Escape);
    window.widget()->close();
    processPendingEvents();
    EXPECT_EQ(openWindow(plainWindow()), &window);
    EXPECT_EQ(events, std::vector<std::string>{"created-hidden"});
    // The button itself stays enabled, so only the window's state blocks input.
    EXPECT_TRUE(button->isEnabled());

    window.setDisabled(false);
    // The same click goes through once the window is enabled again.
    testing::pressLeft(button);
    testing::releaseLeft(button);
    processPendingEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"created-hidden", "clicked"}));
}

TEST_F(WindowLifecycle, TabWalksTheTabStopsInTableOrder) {
    Window& window = open(plainWindow());
    QApplication::setActiveWindow(window.widget());
    QWidget* edit = window.control("edit").widget();
    edit->setFocus();
    // Order follows the controls' table, not their positions. From edit: button, then second
    // ("notab" has no tab stop), then round past label and list to edit and button again.
    const std::vector<const char*> expected{"button", "second", "edit", "button"};
    for (const char* name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), window.control(name).widget()) << name;
    }
}

TEST_F(WindowLifecycle, AltLetterOfAButtonClicksIt) {
    Window& window = open(plainWindow());
    QApplication::setActiveWindow(window.widget());
    window.control("edit").widget()->setFocus();
    // Alt+B matches the &B in the button's text and clicks it even though the focus is in the edit
    // box.
    QTest::keyClick(window.control("edit").widget(), Qt::Key_B, Qt::AltModifier);
    // A button clicked by its letter shows itself pressed for a moment first.
    EXPECT_TRUE(QTest::qWaitFor([] { return events.size() == 2; }, 2000));
    EXPECT_EQ(events, (std::vector<std::string>{"created-hidden", "clicked"}));
}

TEST_F(WindowLifecycle, HandlesMapBackToTheirWidgetsUntilTheWindowIsDestroyed) {
    Window& window = open(plainWindow());
    // A control's handle is the same on every call, and it differs from the window's handle.
    const ControlHandle buttonHandle = controlHandle(window.control("button"));
    const ControlHandle windowHandle = controlHandle(window);
    EXPECT_NE(buttonHandle, windowHandle);
    EXPECT_EQ(controlHandle(window.control("button")), buttonHandle);
    EXPECT_EQ(widgetFromHandle(buttonHandle), window.control("button").widget());
    EXPECT_EQ(widgetFromHandle(windowHandle), window.widget());
    window.close();
    processPendingEvents();
    // Once the window is destroyed, both handles map to null, as ControlHandle::none always does.
    EXPECT_EQ(widgetFromHandle(buttonHandle), nullptr);
    EXPECT_EQ(widgetFromHandle(windowHandle), nullptr);
    EXPECT_EQ(widgetFromHandle(ControlHandle::none), nullptr);
}

struct Recorder {
    explicit Recorder(const char* name) : name_(name) {}
    // Records its name when destroyed, marking the moment the attached object goes.
    ~Recorder() { record(name_); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    const char* name_;
};

const WindowDefinition& windowWithObject() {
    static const WindowDefinition definition{
        .caption = "object",
        .outerSize = {200, 150},
        .willBeDestroyed =
            [](Window& window) {
                // The attached object is still alive while willBeDestroyed runs.
                EXPECT_NE(window.control("client").attached<Recorder>(), nullptr);
                record("willBeDestroyed");
            },
        .controls = {
            {.kind = ControlKind::NonVisual,
             .name = "client",
             .setUp = [](Window&, Control& control) { control.attach<Recorder>("object gone"); }},
        }};
    return definition;
}

TEST_F(WindowLifecycle, ANonVisualControlOwnsItsObjectUntilAfterWillBeDestroyed) {
    Window& window = open(windowWithObject());
    Control& client = window.control("client");
    // A NonVisual control has no widget.
    EXPECT_EQ(client.widget(), nullptr);
    ASSERT_NE(client.attached<Recorder>(), nullptr);
    // attached<T> gives null when asked for a type other than the one attached.
    EXPECT_EQ(client.attached<int>(), nullptr);
    window.close();
    processPendingEvents();
    // The object goes only after willBeDestroyed has run.
    EXPECT_EQ(events, (std::vector<std::string>{"willBeDestroyed", "object gone"}));
}

} // namespace
} // namespace zanvik
