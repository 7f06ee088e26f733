/*
 * Turns Qt mouse events into the layer's MouseEvent values.
 */
#include "foundation/windows/mouseevents.h"

namespace zanvik {

std::int32_t modifierBits(Qt::KeyboardModifiers modifiers) {
    std::int32_t bits = 0;
    if (modifiers & Qt::ControlModifier) {
        // Each modifier adds its own flag, so Ctrl held with Alt gives ctrl + alt.
        bits += MouseEvent::ctrl;
    }
    if (modifiers & Qt::ShiftModifier) {
        bits += MouseEvent::shift;
    }
    if (modifiers & Qt::AltModifier) {
        bits += MouseEvent::alt;
    }
    return bits;
}

MouseEvent mouseEventFrom(const QMouseEvent& event) {
    // position() is fractional and relative to the receiving widget; toPoint rounds it to whole
    // pixels.
    const QPoint at = event.position().toPoint();
    return {at.x(), at.y(), modifierBits(event.modifiers())};
}

} // namespace zanvik
