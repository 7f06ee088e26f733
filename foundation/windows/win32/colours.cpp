/*
 * Maps a definition's Colour to a GDI COLORREF by its source.
 */
#include "foundation/windows/win32/colours.h"

namespace zanvik::win32 {

COLORREF buttonFaceColour() {
    return GetSysColor(COLOR_BTNFACE);
}

COLORREF resolveColour(const Colour& colour, COLORREF kindDefault) {
    switch (colour.source) {
    case Colour::Source::KindDefault:
        return kindDefault;
    case Colour::Source::ButtonFace:
        return buttonFaceColour();
    case Colour::Source::Rgb:
        return RGB(colour.red, colour.green, colour.blue);
    }
    // Reached only for a source outside the three cases, which falls back to the default.
    return kindDefault;
}

} // namespace zanvik::win32
