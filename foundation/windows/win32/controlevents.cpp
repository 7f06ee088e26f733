/*
 * Subclasses every control window with one procedure that carries the Control pointer as reference
 * data. It shows the hand cursor for rows that ask for it, posts left-button handlers for picture
 * boxes and transparent labels, passes the child notices of group boxes and tab controls to
 * handleChildNotice, and fills a group box's inside with the button face. Everything goes on to
 * the next procedure unless answered here.
 */
#include "foundation/windows/win32/controlevents.h"

#include "foundation/windows/control.h"
#include "foundation/windows/win32/childnotices.h"
#include "foundation/windows/win32/colours.h"
#include "foundation/windows/win32/layerstate.h"
#include "foundation/windows/window.h"

namespace zanvik::win32 {
namespace {

// Setting and removing must name the same procedure and id, or removal finds nothing.
constexpr UINT_PTR subclassId = 0x4345; // "CE"

std::int32_t modifierBits(WPARAM keys) {
    std::int32_t bits = 0;
    if ((keys & MK_CONTROL) != 0) {
        // Each key adds its own MouseEvent bit, e.g. Ctrl and Shift together give ctrl + shift.
        bits += MouseEvent::ctrl;
    }
    if ((keys & MK_SHIFT) != 0) {
        bits += MouseEvent::shift;
    }
    // Mouse messages carry no Alt flag, so the key's current state is read; a negative value means
    // it is down.
    if (GetKeyState(VK_MENU) < 0) {
        bits += MouseEvent::alt;
    }
    return bits;
}

MouseEvent mouseEventFrom(WPARAM wParam, LPARAM lParam) {
    // Cast through short so that a point left of or above the client area comes out negative
    // instead of as a large positive value.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
            modifierBits(wParam)};
}

// The handler runs once the system has finished with the mouse message, so that a handler that
// opens a modal window or runs the move loop never does so inside the system's own delivery.
void postMouseHandler(Control& control, const MouseHandler& handler, const MouseEvent& event) {
    if (!handler) {
        return;
    }
    Window& window = control.window();
    WindowLayer::instance().state().postHandler(
        window, [&handler, &window, event] { handler(window, event); });
}

bool isContainer(const Control& control) {
    return control.kind() == ControlKind::GroupBox || control.kind() == ControlKind::TabControl;
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                           DWORD_PTR reference) {
    auto& control = *reinterpret_cast<Control*>(reference);
    const auto& row = control.definition();
    switch (message) {
    case WM_SETCURSOR:
        if (row.cursor == CursorShape::Hand && LOWORD(lParam) == HTCLIENT &&
            reinterpret_cast<HWND>(wParam) == window) {
            SetCursor(LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a quick second press is a press too
        if (control.kind() == ControlKind::PictureBox ||
            control.kind() == ControlKind::TransparentLabel) {
            postMouseHandler(control, row.leftButtonDown, mouseEventFrom(wParam, lParam));
        }
        break;
    case WM_LBUTTONUP:
        if (control.kind() == ControlKind::PictureBox) {
            postMouseHandler(control, row.leftButtonUp, mouseEventFrom(wParam, lParam));
        }
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        // A group box or tab control is the parent of the controls on it, so their notices arrive
        // here and not at the top-level window.
        if (isContainer(control)) {
            LRESULT result = 0;
            if (handleChildNotice(message, wParam, lParam, result)) {
                return result;
            }
        }
        break;
    case WM_ERASEBKGND:
        if (control.kind() == ControlKind::GroupBox) {
            // The system's group box draws its frame and caption only; inside it is the face.
            RECT area{};
            GetClientRect(window, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area,
                     WindowLayer::instance().state().brushes().brush(buttonFaceColour()));
            return 1;
        }
        break;
    case WM_NCDESTROY:
        // Removed at WM_NCDESTROY, the window's last message, so no later message reaches the
        // Control through this procedure.
        RemoveWindowSubclass(window, &procedure, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void watchControlEvents(Control& control) {
    if (control.widget() != nullptr) {
        SetWindowSubclass(control.widget(), &procedure, subclassId,
                          reinterpret_cast<DWORD_PTR>(&control));
    }
}

void forgetControlEvents(const Control& control) {
    // A destroyed window already removed its subclass at WM_NCDESTROY, so only a live window is
    // unhooked.
    if (control.widget() != nullptr && IsWindow(control.widget()) != 0) {
        RemoveWindowSubclass(control.widget(), &procedure, subclassId);
    }
}

} // namespace zanvik::win32
