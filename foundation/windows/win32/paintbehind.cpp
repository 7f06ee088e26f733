#include "foundation/windows/win32/paintbehind.h"

#include "foundation/windows/win32/colours.h"

namespace zanvik::win32 {
namespace {

// The window's rectangle in its parent's client coordinates.
RECT placeInParent(HWND window, HWND parent) {
    RECT place{};
    GetWindowRect(window, &place);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Lets the window print itself with its top-left corner at (left, top) of dc's current origin,
// clipped to its own rectangle.
void printAt(HWND window, HDC dc, int left, int top, int width, int height, UINT message,
             LPARAM what) {
    const int saved = SaveDC(dc);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x + left, origin.y + top, nullptr);
    IntersectClipRect(dc, 0, 0, width, height);
    SendMessageA(window, message, reinterpret_cast<WPARAM>(dc), what);
    RestoreDC(dc, saved);
}

} // namespace

void paintBehind(HWND child, HDC dc) {
    HWND parent = GetParent(child);
    if (parent == nullptr) {
        return;
    }
    const RECT self = placeInParent(child, parent);
    RECT parentClient{};
    GetClientRect(parent, &parentClient);
    {
        // The face first: not every parent paints all of its client area when printed.
        const int saved = SaveDC(dc);
        HBRUSH face = CreateSolidBrush(buttonFaceColour());
        RECT whole{0, 0, self.right - self.left, self.bottom - self.top};
        FillRect(dc, &whole, face);
        DeleteObject(face);
        RestoreDC(dc, saved);
    }
    printAt(parent, dc, -self.left, -self.top, parentClient.right, parentClient.bottom,
            WM_PRINTCLIENT, PRF_CLIENT | PRF_ERASEBKGND);
    // From the bottom of the stacking order up to the child itself.
    for (HWND sibling = GetWindow(child, GW_HWNDLAST); sibling != nullptr && sibling != child;
         sibling = GetWindow(sibling, GW_HWNDPREV)) {
        if (IsWindowVisible(sibling) == 0) {
            continue;
        }
        const RECT other = placeInParent(sibling, parent);
        RECT meeting{};
        if (IntersectRect(&meeting, &self, &other) == 0) {
            continue;
        }
        printAt(sibling, dc, other.left - self.left, other.top - self.top, other.right - other.left,
                other.bottom - other.top, WM_PRINT,
                PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    }
}

void repaintWithOverlaps(HWND window) {
    HWND parent = GetParent(window);
    if (parent == nullptr) {
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    const RECT place = placeInParent(window, parent);
    RedrawWindow(parent, &place, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

} // namespace zanvik::win32
