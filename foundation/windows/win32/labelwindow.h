#pragma once

// The window of a label or transparent label. A label fills its area with its back colour; a
// transparent one shows what lies behind it (paintbehind.h). Both draw their Text as it is (code
// page 936) with the alignment and word-wrap rules of the definition. A transparent label with a
// leftButtonDown handler takes the mouse; every other label lets it through to what is below.

#include "foundation/values/text.h"
#include "foundation/windows/win32/win32api.h"
#include "foundation/windows/windowdefinition.h"

namespace zanvik::win32 {

struct LabelLook {
    bool transparent = false;
    bool takesMouse = false;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wordWrap = false;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backColour = RGB(0, 0, 0);
};

class LabelWindow final {
public:
    static constexpr const char* className = "ZanvikLabel";

    // The new label window, a child of parent; null when the system refuses.
    static HWND create(HWND parent, const Rect& place, const LabelLook& look, const Text& text);
    // The label of a window; null for any other window.
    static LabelWindow* of(HWND window);

    explicit LabelWindow(const LabelLook& look, Text text);

    void setText(HWND window, const Text& text);
    const Text& text() const { return text_; }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void paint(HWND window, HDC dc) const;
    UINT drawingFlags() const;

    LabelLook look_;
    Text text_;
    HFONT font_ = nullptr; // the layer's font cache owns it
};

} // namespace zanvik::win32
