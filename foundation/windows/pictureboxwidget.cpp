/*
 * Shows a picture box from decoded frames. setPicture decodes the bytes into frames and delays. A
 * single-shot timer then drives showNextFrame, which advances the frame, counts down loops and
 * restarts the timer with the next frame's delay. paintEvent fills the back colour, draws the
 * frame clipped inside the border by display mode, then draws the border over it.
 */
#include "foundation/windows/pictureboxwidget.h"

#include "foundation/windows/mouseevents.h"
#include "foundation/windows/pictureframes.h"
#include "foundation/windows/picturelayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zanvik {
namespace {

// Frame delays below this are shown for this long, as browsers do: many GIFs say 0 or 10 ms
// and mean "as fast as is sensible".
constexpr std::int32_t shortestFrameDelayMilliseconds = 20;
// Used for any frame whose delay is 0 or less.
constexpr std::int32_t defaultFrameDelayMilliseconds = 100;

} // namespace

PictureBoxWidget::PictureBoxWidget(QWidget* parent, bool border, const QColor& backColour,
                                   bool playAnimation)
    : QWidget(parent), border_(border), backColour_(backColour), playAnimation_(playAnimation) {
    // Single shot because each frame has its own delay; showNextFrame restarts it every time.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PictureBoxWidget::showNextFrame);
}

void PictureBoxWidget::setPicture(const ByteBuffer& bytes) {
    // Stopped first, so a tick from the old animation cannot index into the new frames.
    timer_.stop();
    frame_ = 0;
    DecodedFrames decoded = framesFromPictureBytes(bytes);
    // Without animation, only the first frame and its delay are kept, so the timer below never
    // starts.
    if (!playAnimation_ && decoded.frames.size() > 1) {
        decoded.frames.resize(1);
        decoded.delaysMilliseconds.resize(1);
    }
    frames_ = std::move(decoded.frames);
    delays_ = std::move(decoded.delaysMilliseconds);
    loopsLeft_ = decoded.loopCount;
    if (frames_.size() > 1) {
        // A 0 delay becomes 100 ms; a 10 ms delay is raised to 20 ms.
        const std::int32_t delay = delays_[0] > 0 ? delays_[0] : defaultFrameDelayMilliseconds;
        timer_.start(std::max(delay, shortestFrameDelayMilliseconds));
    }
    update();
}

void PictureBoxWidget::setDisplayMode(std::int32_t mode) {
    mode_ = std::clamp(mode, 0, 2);
    update();
}

QImage PictureBoxWidget::currentFrame() const {
    // frame_ stays below frames_.size(), because setPicture resets it to 0 and showNextFrame wraps
    // it.
    return frames_.empty() ? QImage() : frames_[frame_];
}

void PictureBoxWidget::showNextFrame() {
    if (frames_.size() < 2) {
        return;
    }
    // loopsLeft_ counts the passes still to show, including the current one. With 3, the ends of
    // the first and second passes lower it to 2 and then 1, and the end of the third stops. A
    // value of 0 is never lowered, so the animation repeats for ever.
    if (frame_ + 1 == frames_.size()) {
        if (loopsLeft_ == 1) {
            return; // the last loop has been shown; stay on its last frame
        }
        if (loopsLeft_ > 1) {
            --loopsLeft_;
        }
        frame_ = 0;
    } else {
        ++frame_;
    }
    const std::int32_t delay =
        delays_[frame_] > 0 ? delays_[frame_] : defaultFrameDelayMilliseconds;
    timer_.start(std::max(delay, shortestFrameDelayMilliseconds));
    update();
}

void PictureBoxWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), backColour_);
    // With a border, the picture stays inside the one-pixel frame drawn at the end.
    const QRect inside = border_ ? rect().adjusted(1, 1, -1, -1) : rect();
    if (!frames_.empty()) {
        const QImage& picture = frames_[frame_];
        painter.save();
        painter.setClipRect(inside);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        switch (mode_) {
        case 0:
            painter.drawImage(inside.topLeft(), picture);
            break;
        case 1:
            painter.drawImage(inside, picture);
            break;
        default:
            painter.drawImage(fitCentred(picture.size(), inside), picture);
            break;
        }
        painter.restore();
    }
    if (border_) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen drawRect covers one pixel past the rectangle's width and height, so on a
        // 50×30 widget the outline runs from (0,0) to (49,29).
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBoxWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && leftButtonDown) {
        leftButtonDown(mouseEventFrom(*event));
    }
    // Accepted for every button, so presses do not pass on to the parent widget.
    event->accept();
}

} // namespace zanvik
