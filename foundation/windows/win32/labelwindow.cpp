/*
 * Implements the label window class: create builds an object-backed child window, of finds the
 * LabelWindow behind a handle, and handle answers its messages. Painting goes through
 * paintBuffered, which first fills the back colour or paints what lies behind. It then draws the
 * text with the font from WM_SETFONT and flags taken from the look. A transparent label repaints
 * with its overlaps when its text changes and refuses bit copying when moved, so its background is
 * always redrawn.
 */
#include "foundation/windows/win32/labelwindow.h"

#include "foundation/windows/win32/bufferedpaint.h"
#include "foundation/windows/win32/paintbehind.h"
#include "foundation/windows/win32/windowobject.h"

#include <memory>
#include <utility>

namespace zanvik::win32 {

HWND LabelWindow::create(HWND parent, const Rect& place, const LabelLook& look, const Text& text) {
    // No WS_VISIBLE is given, so the window starts hidden.
    return createObjectWindow(std::make_unique<LabelWindow>(look, text), className, 0,
                              WS_CHILD | WS_CLIPSIBLINGS, text.c_str(), place.left, place.top,
                              place.width, place.height, parent);
}

LabelWindow* LabelWindow::of(HWND window) {
    return objectOfWindow<LabelWindow>(window, className);
}

LabelWindow::LabelWindow(const LabelLook& look, Text text) : look_(look), text_(std::move(text)) {}

void LabelWindow::setText(HWND window, const Text& text) {
    text_ = text;
    if (look_.transparent) {
        repaintWithOverlaps(window);
    } else {
        InvalidateRect(window, nullptr, FALSE);
    }
}

UINT LabelWindow::drawingFlags() const {
    // DT_NOPREFIX draws "&" as it is, so labels never underline a letter.
    UINT flags = DT_NOPREFIX;
    switch (look_.horizontal) {
    case HorizontalAlignment::Left:
        flags |= DT_LEFT;
        break;
    case HorizontalAlignment::Centre:
        flags |= DT_CENTER;
        break;
    case HorizontalAlignment::Right:
        flags |= DT_RIGHT;
        break;
    }
    if (look_.wordWrap) {
        // Word wrap ignores the vertical alignment, because DrawText centres or bottom-aligns only
        // single lines, so wrapped text always starts at the top.
        return flags | DT_WORDBREAK | DT_TOP;
    }
    flags |= DT_SINGLELINE;
    switch (look_.vertical) {
    case VerticalAlignment::Top:
        return flags | DT_TOP;
    case VerticalAlignment::Centre:
        return flags | DT_VCENTER;
    case VerticalAlignment::Bottom:
        return flags | DT_BOTTOM;
    }
    return flags;
}

void LabelWindow::paint(HWND window, HDC dc) const {
    RECT area{};
    GetClientRect(window, &area);
    if (look_.transparent) {
        paintBehind(window, dc);
    } else {
        HBRUSH back = CreateSolidBrush(look_.backColour);
        FillRect(dc, &area, back);
        DeleteObject(back);
    }
    // SaveDC and RestoreDC put back the caller's font, text colour and background mode.
    const int saved = SaveDC(dc);
    if (font_ != nullptr) {
        SelectObject(dc, font_);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look_.textColour);
    DrawTextA(dc, text_.c_str(), text_.length(), &area, drawingFlags());
    RestoreDC(dc, saved);
}

LRESULT LabelWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        // HTTRANSPARENT passes the mouse to the window beneath in the same thread.
        return look_.takesMouse ? HTCLIENT : HTTRANSPARENT;
    case WM_ERASEBKGND:
        // The background is drawn in paint, so erasing is skipped to avoid flicker.
        return 1;
    case WM_PAINT:
        paintBuffered(window, [this, window](HDC dc) { paint(window, dc); });
        return 0;
    case WM_PRINTCLIENT:
        paint(window, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        // Redraws only when the sender asks for it through the low word of lParam.
        if (LOWORD(lParam) != 0) {
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_WINDOWPOSCHANGING:
        if (look_.transparent) {
            // Moved, its old pixels would carry the old background along: paint it afresh.
            reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOCOPYBITS;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace zanvik::win32
