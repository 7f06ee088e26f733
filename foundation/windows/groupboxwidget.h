#pragma once

// A group box as the original platform draws one: the button face, an etched frame whose top
// line runs through the middle of the caption, and the caption on the face, placed by the
// caption alignment. The style's own group box would shade the inside of the frame, so that the
// controls filled with the button face (path boxes, labels) would stand out as bars.

#include <QColor>
#include <QGroupBox>

namespace zanvik {

class GroupBoxWidget final : public QGroupBox {
    Q_OBJECT
public:
    GroupBoxWidget(const QString& caption, QWidget* parent, const QColor& face);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor face_;
};

} // namespace zanvik
