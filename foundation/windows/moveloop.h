#pragma once

// The move loop of a control: while the left button stays down, the control follows the pointer
// within its parent; it ends when the button is released (Esc puts the control back).

#include <QPoint>

namespace zanvik {

class Control;

// anchor: where the left button went down, in global coordinates; the control moves by the
// pointer's distance from it. Returns at once when the left button is not down.
void runMoveLoop(Control& control, QPoint anchor);

} // namespace zanvik
