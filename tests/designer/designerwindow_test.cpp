#include "tests/designer/designertestfixture.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik {
namespace {

using testing::DesignerTest;

struct CaptionBinding {
    std::string_view edit;
    std::string_view caption;
    std::int32_t page;
    std::string initialText; // UTF-8
};

const CaptionBinding bindings[] = {
    {"a3", "a1", 0, "孩子 你需要治疗"},      {"a4", "a2", 0, "Don't give up cure"},
    {"b2", "b1", 1, "谁给你的勇气？"},       {"C2", "C1", 2, "我读书多我不骗你"},
    {"d2", "d1", 3, "放肆 谁让你发图了"},    {"e2", "e1", 4, "天天拍桌子 吃屎了你"},
    {"F2", "F1", 5, "你敢再说一百次试试？"},
};

TEST_F(DesignerTest, WindowIsTheFixedDesignerWithItsTitleAndClientArea) {
    QWidget* top = window->widget();
    EXPECT_EQ(top->windowTitle(), QString("设计区"));
    EXPECT_EQ(top->size(), QSize(532, 421));
    EXPECT_FALSE(top->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(widget("高级选择夹1")->geometry(), QRect(0, 0, 568, 440));
}

// What the places must give the user, page by page: no control falls off its container or the
// window (the tab strip and a group box's title count as inside their container, so controls
// placed under Qt's page area instead would leave the window at the bottom), every edit box and
// button is reachable (the control the pointer meets at its centre is itself), and each caption
// lies over its page's template picture.
TEST_F(DesignerTest, EveryControlFitsAndEveryInputIsReachableOnItsPage) {
    const char* const pictures[] = {"a", "b", "C", "d", "e", "F"};
    QWidget* top = window->widget();
    for (std::int32_t page = 0; page < 6; ++page) {
        showPageOf(page);
        for (const auto& control : window->controls()) {
            QWidget* shown = control->widget();
            if (shown == nullptr || !shown->isVisible() ||
                control->kind() == ControlKind::TabControl) {
                continue; // the tab control is larger than the window it fills
            }
            const std::string name(control->name());
            const QRect inParent(shown->mapTo(shown->parentWidget(), QPoint(0, 0)), shown->size());
            EXPECT_TRUE(shown->parentWidget()->rect().contains(inParent))
                << name << " falls off its container on page " << page;
            const QRect inWindow(shown->mapTo(top, QPoint(0, 0)), shown->size());
            EXPECT_TRUE(top->rect().contains(inWindow))
                << name << " falls off the window on page " << page;
            if (control->kind() == ControlKind::EditBox || control->kind() == ControlKind::Button) {
                const QWidget* met = top->childAt(inWindow.center());
                EXPECT_TRUE(met == shown || shown->isAncestorOf(met))
                    << name << " is covered on page " << page;
            }
        }
    }
    for (const CaptionBinding& binding : bindings) {
        const QWidget* picture = widget(pictures[binding.page]);
        const QWidget* caption = widget(binding.caption);
        EXPECT_TRUE(QRect(caption->mapTo(top, QPoint(0, 0)), caption->size())
                        .intersects(QRect(picture->mapTo(top, QPoint(0, 0)), picture->size())))
            << binding.caption << " does not lie over picture " << pictures[binding.page];
    }
}

TEST_F(DesignerTest, OpensOnPageAWithInitialTextsAndEmptyPathBoxes) {
    EXPECT_EQ(window->control("高级选择夹1").currentPage(), 0);
    EXPECT_TRUE(widget("a")->isVisible());
    EXPECT_TRUE(widget("a1")->isVisible());
    EXPECT_FALSE(widget("b")->isVisible());
    for (const auto& b : bindings) {
        EXPECT_EQ(text(b.edit), b.initialText) << b.edit;
        EXPECT_EQ(text(b.caption), b.initialText) << b.caption;
    }
    for (const std::string_view pathBox : {"a5", "b3", "C3", "D3", "e3", "F3"}) {
        EXPECT_EQ(text(pathBox), "") << pathBox;
        const auto* edit = qobject_cast<QLineEdit*>(widget(pathBox));
        ASSERT_NE(edit, nullptr) << pathBox;
        EXPECT_TRUE(edit->isReadOnly()) << pathBox;
    }
    for (const std::string_view button : {"按钮1", "按钮2", "按钮3", "按钮4", "按钮5", "按钮6"}) {
        EXPECT_EQ(text(button), "复制图片") << button;
    }
}

TEST_F(DesignerTest, CaptionsUseABoldCjkFaceSixteenPixelsHigh) {
    for (const auto& b : bindings) {
        const QFontInfo font(widget(b.caption)->font());
        EXPECT_EQ(font.family(), QString("WenQuanYi Micro Hei")) << b.caption;
        EXPECT_EQ(font.pixelSize(), 16) << b.caption;
        EXPECT_TRUE(font.bold()) << b.caption;
    }
}

TEST_F(DesignerTest, ClickingATabTitleShowsOnlyThatPage) {
    auto* tabs = widget("高级选择夹1")->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 7);
    EXPECT_EQ(tabs->tabText(6), QString("G"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(window->control("高级选择夹1").currentPage(), 2);
    EXPECT_TRUE(widget("C")->isVisible());
    EXPECT_TRUE(widget("C1")->isVisible());
    EXPECT_FALSE(widget("a")->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(6).center());
    for (const std::string_view name : {"a", "b", "C", "d", "e", "F", "a1", "F1", "分组框1"}) {
        EXPECT_FALSE(widget(name)->isVisible()) << "page G is empty, yet " << name << " shows";
    }
}

TEST_F(DesignerTest, EachEditBoxDrivesOnlyItsCaption) {
    for (const auto& b : bindings) {
        showPageOf(b.page);
        auto* edit = qobject_cast<QLineEdit*>(widget(b.edit));
        ASSERT_NE(edit, nullptr) << b.edit;
        edit->setFocus();
        edit->end(false);
        QTest::keyClicks(edit, "!x");
        EXPECT_EQ(text(b.caption), b.initialText + "!x") << b.caption;
        edit->insert(QString("猫")); // as a paste does
        EXPECT_EQ(text(b.caption), b.initialText + "!x猫") << b.caption;
        for (const auto& other : bindings) {
            if (other.caption != b.caption) {
                EXPECT_EQ(text(other.caption), other.initialText)
                    << "typing in " << b.edit << " changed " << other.caption;
            }
        }
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_EQ(text(b.caption), "") << b.caption;
        edit->setText(QString::fromStdString(b.initialText));
        EXPECT_EQ(text(b.caption), b.initialText) << b.caption;
    }
}

// Presses the left button on the control at `grip`, moves the pointer by each step while the
// button stays down, and releases it at the last place, as a user drags. The layer runs the
// press handler, and with it the move loop, after Qt has finished with the press (QTest lets it
// run before mousePress returns); the pointer moves once that loop runs (a deeper event loop
// level), or after a bounded number of tries, so that a missing loop fails the test instead of
// hanging it.
void drag(QWidget* control, QPoint grip, const std::vector<QPoint>& steps) {
    QWindow* window = control->window()->windowHandle();
    const QPoint press = control->mapTo(control->window(), grip);
    const int baseLevel = QThread::currentThread()->loopLevel();
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() <= baseLevel && ++tries < 500) {
            return;
        }
        poll.stop();
        QPoint at = press;
        for (const QPoint step : steps) {
            at += step;
            QTest::mouseMove(window, at);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    });
    poll.start(1);
    QTest::mousePress(window, Qt::LeftButton, {}, press); // Qt handles pending events in here
    while (poll.isActive()) {
        processPendingEvents();
    }
}

TEST_F(DesignerTest, CaptionsAreDraggedIndependentlyAnywhereInTheTabControl) {
    const struct {
        std::string_view caption;
        std::string_view other;
        std::vector<QPoint> steps;
        QPoint expectedPlace;
    } cases[] = {
        {"a1", "a2", {{-30, 5}, {-70, 25}}, {52, 214}},
        {"a2", "a1", {{200, -100}}, {352, 116}},
        {"a1", "a2", {{0, 120}}, {152, 304}}, // over the group box, off the picture
    };
    for (const auto& c : cases) {
        const QPoint otherPlace = widget(c.other)->pos();
        drag(widget(c.caption), {30, 10}, c.steps);
        EXPECT_EQ(widget(c.caption)->pos(), c.expectedPlace) << c.caption;
        EXPECT_EQ(widget(c.other)->pos(), otherPlace) << c.other << " moved along";
        widget(c.caption)->move(c.caption == "a1" ? QPoint(152, 184) : QPoint(152, 216));
    }
}

TEST_F(DesignerTest, ReopeningBringsBackTheInitialTextsAndPlaces) {
    window->control("a3").setText("changed");
    widget("a1")->move(10, 10);
    window->close();
    processPendingEvents();
    ASSERT_EQ(openWindow(designerWindowDefinition()), nullptr);
    ASSERT_TRUE(loadWindow(designerWindowDefinition(), Modality::Modeless));
    window = openWindow(designerWindowDefinition());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(text("a3"), "孩子 你需要治疗");
    EXPECT_EQ(text("a1"), "孩子 你需要治疗");
    EXPECT_EQ(widget("a1")->pos(), QPoint(152, 184));
}

TEST_F(DesignerTest, TabWalksTheEditBoxesAndTheButtonOfThePage) {
    widget("a3")->setFocus();
    const std::string_view order[] = {"a4", "a5", "按钮1"};
    for (const std::string_view next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), widget(next)) << next;
    }
}

} // namespace
} // namespace zanvik

namespace zanvik {
namespace {

// A path box is a read-only edit box without a border in the window's back colour: on screen it
// is one with the group box around it, like static text. Compared on the window's own pixels
// (the group box, its frame and the path box as they are drawn together), far from any text.
TEST_F(DesignerTest, PathBoxesLookLikeStaticTextInTheirGroupBox) {
    const std::pair<std::string_view, std::int32_t> pathBoxes[] = {{"a5", 0}, {"b3", 1}, {"C3", 2},
                                                                   {"D3", 3}, {"e3", 4}, {"F3", 5}};
    for (const auto& [name, page] : pathBoxes) {
        showPageOf(page);
        QWidget* pathBox = widget(name);
        QWidget* group = pathBox->parentWidget();
        const QImage shot = group->grab().toImage();
        const QRect box = pathBox->geometry(); // (16, 96), 360 x 24 in the group box
        const QRgb inside = shot.pixel(box.right() - 4, box.center().y());
        const QRgb besideLeft = shot.pixel(box.left() - 6, box.center().y());
        const QRgb above = shot.pixel(box.right() - 4, box.top() - 6);
        EXPECT_EQ(QColor(inside).name().toStdString(), QColor(besideLeft).name().toStdString())
            << name << ": the path box shows as a bar of another shade";
        EXPECT_EQ(QColor(inside).name().toStdString(), QColor(above).name().toStdString()) << name;
        // The tab page beside the group box is of the same face.
        const QImage tabs = widget("高级选择夹1")->grab().toImage();
        const QPoint besideGroup(group->geometry().left() - 4, group->geometry().center().y());
        EXPECT_EQ(QColor(inside).name().toStdString(),
                  QColor(tabs.pixel(besideGroup)).name().toStdString())
            << name << ": the tab page is of another shade";
    }
}

} // namespace
} // namespace zanvik
