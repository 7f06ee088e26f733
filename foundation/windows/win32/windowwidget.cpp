/*
 * Makes and runs the native top-level window behind a Window. The constructor turns the
 * definition's outer size into a client size using a fixed frame, lets the system grow it back for
 * the real style, creates the window and then installs procedure with this object in the user
 * data. procedure passes each later message to handle. handle gives child notices the first
 * chance, paints the back colour and background buffered, sends the close button to the owner, and
 * restores focus on activation. The destructor clears the user data before destroying the window.
 */
#include "foundation/windows/win32/windowwidget.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/picturefit.h"
#include "foundation/windows/win32/bufferedpaint.h"
#include "foundation/windows/win32/childnotices.h"
#include "foundation/windows/win32/colours.h"
#include "foundation/windows/win32/tabwalk.h"
#include "foundation/windows/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zanvik {
namespace {

// The client area of a definition: its outer size less a frame of 3 pixels left, right and
// bottom and 25 on top, whatever this system's frame is.
constexpr int frameSide = 3;
// For example, an outer size of 400 by 300 gives a client area of 400 - 6 = 394 by 300 - 25 - 3 =
// 272.
constexpr int frameTop = 25;

DWORD styleFor(const WindowDefinition& definition) {
    // A borderless window is a bare popup. The button flags apply only to bordered windows.
    if (definition.border == WindowBorder::None) {
        return WS_POPUP | WS_CLIPCHILDREN;
    }
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (definition.border == WindowBorder::Resizable) {
        style |= WS_THICKFRAME;
    }
    if (definition.closeButton) {
        style |= WS_SYSMENU;
    }
    if (definition.minimiseButton) {
        style |= WS_MINIMIZEBOX;
    }
    if (definition.maximiseButton) {
        style |= WS_MAXIMIZEBOX;
    }
    return style;
}

void registerClass() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.hInstance = GetModuleHandleA(nullptr);
    if (GetClassInfoExA(windowClass.hInstance, WindowWidget::className, &windowClass) != 0) {
        return;
    }
    windowClass.lpfnWndProc = DefWindowProcA; // each window's own procedure is set on creation
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WindowWidget::className;
    RegisterClassExA(&windowClass);
}

} // namespace

WindowWidget::WindowWidget(Window& window, const WindowDefinition& definition)
    : owner_(window),
      backColour_(win32::resolveColour(definition.backColour, win32::buttonFaceColour())) {
    registerClass();
    const DWORD style = styleFor(definition);
    // std::max keeps a tiny outer size from giving a negative client size.
    RECT frame{0, 0, std::max(definition.outerSize.width - 2 * frameSide, 0),
               std::max(definition.outerSize.height - frameTop - frameSide, 0)};
    // Grows the client rectangle by this system's real frame for the style, so the client area
    // matches the definition whatever the frame is.
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    outerSize_ = {frame.right - frame.left, frame.bottom - frame.top};
    const Text caption = gbkFromUtf8(definition.caption);
    // Created at the default position and hidden; showCentred moves and shows it later.
    window_ = CreateWindowExA(0, className, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                              outerSize_.width, outerSize_.height, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (window_ == nullptr) {
        std::fprintf(stderr, "window layer: the system refused a window (error %lu)\n",
                     GetLastError());
        std::abort();
    }
    // Messages sent during CreateWindowExA reach DefWindowProcA, because the user data is only set
    // here. The object is in place before procedure is installed.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure));
}

WindowWidget::~WindowWidget() {
    // Cleared first, so the messages DestroyWindow sends go to DefWindowProcA rather than into an
    // object being destroyed.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
    }
}

void WindowWidget::setBackground(win32::DibPicture picture, std::int32_t mode) {
    background_ = std::move(picture);
    // Out-of-range modes are clamped: 7 becomes 3 and -1 becomes 0.
    backgroundMode_ = std::clamp(mode, 0, 3);
    // FALSE, because paint fills the whole client area itself.
    InvalidateRect(window_, nullptr, FALSE);
}

void WindowWidget::setIcon(HICON icon) {
    // The same icon serves as small and big. The previous owned icon is destroyed only after the
    // window has been given the new one.
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
    }
    icon_ = icon;
}

// Not kept in icon_, so neither setIcon nor the destructor destroys this shared icon.
void WindowWidget::showSharedIcon(HICON icon) {
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

void WindowWidget::paint(HDC dc) const {
    RECT client{};
    GetClientRect(window_, &client);
    // The brush is made and deleted on each paint, so no GDI object outlives the call.
    HBRUSH back = CreateSolidBrush(backColour_);
    FillRect(dc, &client, back);
    DeleteObject(back);
    if (background_.null()) {
        return;
    }
    const Rect whole{0, 0, client.right, client.bottom};
    switch (backgroundMode_) {
    case backgroundNatural:
        // Drawn at its own size from the top-left corner; whatever extends past the client area is
        // clipped.
        background_.draw(dc, {0, 0, background_.size().width, background_.size().height});
        break;
    case backgroundTiled:
        background_.tile(dc, whole);
        break;
    case backgroundFit:
        background_.draw(dc, fitCentred(background_.size(), whole));
        break;
    default:
        // Any other mode stretches the picture over the whole client area.
        background_.draw(dc, whole);
        break;
    }
}

void WindowWidget::activated() {
    // As a dialog does: the control that had the focus gets it back, else the first tab stop.
    if (lastFocus_ != nullptr && IsWindow(lastFocus_) != 0 && IsChild(window_, lastFocus_) != 0 &&
        IsWindowEnabled(lastFocus_) != 0 && IsWindowVisible(lastFocus_) != 0) {
        SetFocus(lastFocus_);
        return;
    }
    // from is null, so this gives the first reachable tab stop in stored order, or null when there
    // is none.
    if (HWND first = win32::nextTabStop(owner_, nullptr, false)) {
        SetFocus(first);
    }
}

LRESULT WindowWidget::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Notices from child controls are offered first. Only messages that handleChildNotice declines
    // reach the switch.
    if (win32::handleChildNotice(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_ERASEBKGND:
        // Returns 1 without erasing, because WM_PAINT fills everything. Erasing first would flash
        // the back colour.
        return 1;
    case WM_PAINT:
        win32::paintBuffered(window_, [this](HDC dc) { paint(dc); });
        return 0;
    case WM_PRINTCLIENT:
        // Paints straight into the DC the sender gives, without buffering.
        paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_CLOSE:
        // The layer destroys the window itself; a disabled window refuses its close button.
        if (!owner_.disabled()) {
            owner_.close();
        }
        return 0;
    case WM_ACTIVATE:
        // On deactivation, remembers the focused child so that activated can restore it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window_, focus) != 0) {
                lastFocus_ = focus;
            }
        } else if (HIWORD(wParam) == 0) { // not minimised
            activated();
        }
        return 0;
    default:
        return DefWindowProcA(window_, message, wParam, lParam);
    }
}

LRESULT CALLBACK WindowWidget::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null before the constructor sets the user data and after the destructor clears it. Those
    // messages go to DefWindowProcA.
    auto* self = reinterpret_cast<WindowWidget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

} // namespace zanvik
