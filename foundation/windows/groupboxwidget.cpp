#include "foundation/windows/groupboxwidget.h"

#include <QPainter>

namespace zanvik {
namespace {

// How far a left- or right-aligned caption stands in from the frame's side, and the face left
// on each side of the caption's text, where the frame line is broken.
constexpr int captionInset = 8;
constexpr int captionGap = 2;

} // namespace

GroupBoxWidget::GroupBoxWidget(const QString& caption, QWidget* parent, const QColor& face)
    : QGroupBox(caption, parent), face_(face) {}

void GroupBoxWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), face_);
    const QFontMetrics metrics(font());
    const int captionHeight = metrics.height();
    // The etched frame: a shadow line, and a light one a pixel below and to the right of it.
    const QRect outline = rect().adjusted(0, captionHeight / 2, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(outline);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(outline.translated(1, 1));
    if (title().isEmpty()) {
        return;
    }
    const int textWidth = metrics.horizontalAdvance(title());
    int left = captionInset;
    if (alignment() & Qt::AlignHCenter) {
        left = (width() - textWidth) / 2;
    } else if (alignment() & Qt::AlignRight) {
        left = width() - captionInset - textWidth;
    }
    const QRect caption(left - captionGap, 0, textWidth + 2 * captionGap, captionHeight);
    painter.fillRect(caption, face_);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

} // namespace zanvik
