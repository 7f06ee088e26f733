#pragma once

// The move loop of a control: while the left button stays down, the control follows the pointer
// within its parent; it ends when the button is released (Esc puts the control back), and when
// the control's window closes or hides, since no release reaches a window that is not shown.

#include <QPoint>

namespace zanvik {

class Control;

// anchor: where the left button went down, in global coordinates; the control moves by the
// pointer's distance from it. Returns at once when the left button is not down or the control's
// window is not shown.
void runMoveLoop(Control& control, QPoint anchor);

} // namespace zanvik
