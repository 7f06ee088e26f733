#pragma once

// Makes the system window of one control row, with its stored settings: the standard controls
// (edit box, button, group box, tab control, list box) and the layer's own label and picture
// box windows. Later rows stack over earlier ones, as in the other toolkit.

#include "foundation/windows/win32/win32api.h"

namespace zanvik {

struct ControlDefinition;
class LayerState;

// The new window, a hidden child of parent; null for a non-visual control or when the system
// refuses it.
HWND createControlWidget(const ControlDefinition& row, HWND parent, LayerState& layer);

} // namespace zanvik
