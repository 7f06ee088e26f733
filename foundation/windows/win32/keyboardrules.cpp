/*
 * Decides which keyboard messages the layer handles itself before translation and dispatch. An
 * Alt-letter character presses the matching marked button. Unmodified Tab and Esc key-downs are
 * taken unless the focused control says through WM_GETDLGCODE that it wants them: Tab moves focus
 * with nextTabStop, and Esc closes a window whose definition allows it. Every path first finds the
 * message's top-level window in the layer and ignores a window that is disabled or closing.
 */
#include "foundation/windows/win32/keyboardrules.h"

#include "foundation/windows/win32/layerstate.h"
#include "foundation/windows/win32/tabwalk.h"
#include "foundation/windows/win32/windowtext.h"
#include "foundation/windows/window.h"

#include <cctype>

namespace zanvik::win32 {
namespace {

bool held(int key) {
    // The high bit of the key state, which makes the short negative, means the key is down.
    return GetKeyState(key) < 0;
}

// The layer's open, enabled window that holds the message's window.
Window* windowOfMessage(LayerState& layer, HWND target) {
    if (target == nullptr) {
        return nullptr;
    }
    Window* window = layer.windowOfTopLevel(GetAncestor(target, GA_ROOT));
    return window != nullptr && !window->disabled() && !window->closing() ? window : nullptr;
}

bool wantsKey(HWND target, const MSG& message) {
    const LRESULT wanted =
        SendMessageA(target, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    return (wanted & DLGC_WANTALLKEYS) != 0 || (wanted & DLGC_WANTMESSAGE) != 0;
}

// The letter that "&" marks in a caption, lower case; 0 when none ("&&" is a plain "&").
int markedLetter(const Text& caption) {
    const auto bytes = caption.bytes();
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80) {
            // A GBK lead byte also consumes its trail byte, so the pair is never read as two
            // characters.
            ++i; // the second byte of a GBK character is never a marker
            continue;
        }
        if (byte == '&') {
            const auto next = static_cast<unsigned char>(bytes[i + 1]);
            if (next == '&') {
                ++i;
                continue;
            }
            // For "Save &As" the result is 'a'.
            return next < 0x80 ? std::tolower(next) : 0;
        }
    }
    return 0;
}

bool pressMarkedButton(Window& window, WPARAM character) {
    if (character >= 0x80) {
        return false;
    }
    const int letter = std::tolower(static_cast<int>(character));
    // The first visible, enabled button in the window's control order whose marked letter matches
    // is clicked, and any later matches are ignored.
    for (const auto& control : window.controls()) {
        HWND button = control->widget();
        if (control->kind() != ControlKind::Button || button == nullptr ||
            IsWindowVisible(button) == 0 || IsWindowEnabled(button) == 0) {
            continue;
        }
        if (markedLetter(windowText(button)) == letter) {
            SendMessageA(button, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

} // namespace

bool takeWindowKey(LayerState& layer, const MSG& message) {
    if (message.message == WM_SYSCHAR) {
        Window* window = windowOfMessage(layer, message.hwnd);
        return window != nullptr && pressMarkedButton(*window, message.wParam);
    }
    // Tab or Esc pressed with Ctrl or Alt is left to the controls and the system.
    if (message.message != WM_KEYDOWN || held(VK_CONTROL) || held(VK_MENU)) {
        return false;
    }
    if (message.wParam != VK_TAB && message.wParam != VK_ESCAPE) {
        return false;
    }
    Window* window = windowOfMessage(layer, message.hwnd);
    if (window == nullptr || wantsKey(message.hwnd, message)) {
        return false;
    }
    if (message.wParam == VK_TAB) {
        if (HWND next = nextTabStop(*window, GetFocus(), held(VK_SHIFT))) {
            SetFocus(next);
            if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
                SendMessageA(next, EM_SETSEL, 0, -1); // as a dialog does for edit boxes
            }
        }
        // Tab is taken even when no next stop is found, so it never reaches the control.
        return true;
    }
    // Shift+Esc is never taken.
    if (held(VK_SHIFT) || !window->definition().escCloses) {
        return false;
    }
    window->close();
    return true;
}

} // namespace zanvik::win32
