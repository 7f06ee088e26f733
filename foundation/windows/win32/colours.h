#pragma once

// The colours of the window definitions as GDI colours.

#include "foundation/windows/win32/win32api.h"
#include "foundation/windows/windowdefinition.h"

namespace zanvik::win32 {

// The colour a definition names; kindDefault stands for Colour{} (Source::KindDefault).
COLORREF resolveColour(const Colour& colour, COLORREF kindDefault);
// The system's button-face colour.
COLORREF buttonFaceColour();

} // namespace zanvik::win32
