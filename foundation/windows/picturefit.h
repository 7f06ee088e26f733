#pragma once

// Where a picture goes in a box by the display rule "centred, shrunk to fit, never enlarged",
// shared by picture boxes and window backgrounds of every toolkit. Plain integer geometry.

#include "foundation/windows/windowdefinition.h"

namespace zanvik {

// Centred in the box; shrunk to fit with its aspect ratio kept when larger, never enlarged.
// A picture with no width or height is given the box's size.
Rect fitCentred(Size picture, Rect box);

} // namespace zanvik
