#pragma once

// What the mouse events of the controls carry, made from Qt's mouse events.

#include "foundation/windows/windowdefinition.h"

#include <QMouseEvent>
#include <cstdint>

namespace zanvik {

// Modifier keys as the mouse events carry them: 1 Ctrl, 2 Shift, 4 Alt, added together.
std::int32_t modifierBits(Qt::KeyboardModifiers modifiers);
// What leftButtonDown carries for a press on a widget: the place in the widget's client area
// and the modifier keys held.
MouseEvent mouseEventFrom(const QMouseEvent& event);

} // namespace zanvik
