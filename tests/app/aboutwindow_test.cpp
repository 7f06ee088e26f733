// AboutWindow's four lines: each in the face it names (through its substitute here) and whole
// inside its box, not cut off at an edge.
#include "app/aboutwindow.h"
#include "foundation/windows/labelwidget.h"
#include "tests/foundation/windows/windowtesting.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>

namespace zanvik {
namespace {

// Room drawn around a box, to see ink that the box would cut off.
constexpr int margin = 160;

// The part of the text's ink that falls outside its box when drawn as the label draws it:
// the smallest rectangle around that ink, empty when everything is inside; the whole box
// when nothing is drawn at all.
QRect inkOutsideTheBox(const LabelWidget& label) {
    const QRect box(margin, margin, label.width(), label.height());
    QImage canvas(box.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(label.font());
        painter.setPen(Qt::black);
        // As the label draws it, but not clipped, so that what the box would cut off shows.
        painter.drawText(box, label.drawingFlags() | Qt::TextDontClip, label.text());
    }
    QRect outside;
    bool inked = false;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) == 0) {
                continue;
            }
            inked = true;
            if (!box.contains(x, y)) {
                outside |= QRect(x - margin, y - margin, 1, 1);
            }
        }
    }
    return inked ? outside : box;
}

struct Line {
    const char* name;
    const char* family; // the installed face that stands in for the one the window names
};

TEST(AboutWindow, EachLineFitsItsBoxInTheFontActuallyUsed) {
    testing::layer();
    ASSERT_TRUE(loadWindow(aboutWindowDefinition(), Modality::Modeless));
    Window& about = testing::openedWindow(aboutWindowDefinition());
    const Line lines[] = {{"透明标签1", "AR PL KaitiM GB"},
                          {"透明标签2", "Comic Neue"},
                          {"透明标签4", "WenQuanYi Micro Hei"},
                          {"透明标签3", "WenQuanYi Micro Hei"}};
    for (const Line& line : lines) {
        auto* label = qobject_cast<LabelWidget*>(about.control(line.name).widget());
        ASSERT_NE(label, nullptr) << line.name;
        EXPECT_EQ(QFontInfo(label->font()).family(), QString(line.family)) << line.name;
        EXPECT_FALSE(label->text().isEmpty()) << line.name;
        const QRect outside = inkOutsideTheBox(*label);
        EXPECT_TRUE(outside.isEmpty())
            << line.name << " \"" << label->text().toStdString() << "\" in a " << label->width()
            << " x " << label->height() << " box has ink outside it from (" << outside.left()
            << ", " << outside.top() << ") to (" << outside.right() << ", " << outside.bottom()
            << ")";
    }
    about.close();
    processPendingEvents();
}

} // namespace
} // namespace zanvik
