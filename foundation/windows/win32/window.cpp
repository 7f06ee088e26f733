/*
 * Window is built on a WindowWidget. The constructor makes the native window and applies the
 * definition's background picture and icon. buildControls then makes one Control per definition
 * row, in stored order. The remaining methods pass caption, visibility, enabling and closing to
 * the native window or to the layer. Controls are found by name with a linear search: control
 * aborts on an unknown name, while findControl returns null.
 */
#include "foundation/windows/window.h"

#include "foundation/pictures/decodepicture.h"
#include "foundation/windows/picturebytes.h"
#include "foundation/windows/win32/controlfactory.h"
#include "foundation/windows/win32/iconpicture.h"
#include "foundation/windows/win32/layerstate.h"
#include "foundation/windows/win32/windowtext.h"
#include "foundation/windows/win32/windowwidget.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zanvik {

Window::Window(const WindowDefinition& definition)
    : definition_(&definition), widget_(std::make_unique<WindowWidget>(*this, definition)) {
    if (!definition.backgroundPicture.empty()) {
        // A picture that cannot be read or decoded is skipped, leaving only the back colour.
        if (auto bitmap = decodePicture(readPictureBytes(definition.backgroundPicture))) {
            widget_->setBackground(win32::DibPicture(*bitmap), definition.backgroundMode);
        }
    }
    if (!definition.icon.empty()) {
        // The window's own icon is handed to the widget, which destroys it later. Without one, the
        // program icon is shown shared, and the widget does not own it.
        if (HICON icon = win32::iconFromPictureBytes(readPictureBytes(definition.icon))) {
            widget_->setIcon(icon);
        }
    } else if (HICON program = WindowLayer::instance().state().programIcon()) {
        widget_->showSharedIcon(program);
    }
}

Window::~Window() {
    controls_.clear(); // attached objects and the layer's records go before the windows
    widget_.reset();
}

HWND Window::widget() const {
    return widget_->handle();
}

void Window::buildControls() {
    LayerState& layer = WindowLayer::instance().state();
    controls_.reserve(definition_->controls.size());
    for (const ControlDefinition& row : definition_->controls) {
        HWND parent = widget_->handle();
        // Only rows already made are searched, so a parent must come before its children in the
        // rows. An unknown or windowless parent aborts.
        if (!row.parent.empty()) {
            Control* container = findControl(row.parent);
            if (container == nullptr || container->widget() == nullptr) {
                std::fprintf(stderr, "window layer: control %.*s names an unknown parent\n",
                             static_cast<int>(row.name.size()), row.name.data());
                std::abort();
            }
            parent = container->widget();
        }
        HWND widget = createControlWidget(row, parent, layer);
        controls_.push_back(std::make_unique<Control>(row, widget, *this));
        // setUp runs only for non-visual controls, right after each one is made. It can reach
        // earlier controls but not later ones.
        if (row.kind == ControlKind::NonVisual && row.setUp) {
            row.setUp(*this, *controls_.back());
        }
    }
    // Only the current page's controls of each tab control are shown.
    for (const auto& control : controls_) {
        // Runs after every control exists, so each tab control's current page is known. Controls
        // under other kinds of container are left as made.
        const std::string_view parent = control->definition().parent;
        if (parent.empty()) {
            continue;
        }
        const Control* container = findControl(parent);
        if (container != nullptr && container->kind() == ControlKind::TabControl) {
            // For example, with the tab control on page 0, a child defined for page 1 gets false.
            control->setOnCurrentPage(control->definition().page == container->currentPage());
        }
    }
}

Control& Window::control(std::string_view name) const {
    Control* found = findControl(name);
    if (found == nullptr) {
        std::fprintf(stderr, "window layer: no control named %.*s\n", static_cast<int>(name.size()),
                     name.data());
        std::abort();
    }
    return *found;
}

Control* Window::findControl(std::string_view name) const {
    for (const auto& control : controls_) {
        if (control->name() == name) {
            return control.get();
        }
    }
    return nullptr;
}

void Window::setCaption(const Text& caption) {
    SetWindowTextA(widget_->handle(), caption.c_str());
}

Text Window::caption() const {
    return win32::windowText(widget_->handle());
}

void Window::setVisible(bool visible) {
    if (visible) {
        ShowWindow(widget_->handle(), SW_SHOW); // shown and activated, as showing a window is
        SetForegroundWindow(widget_->handle());
    } else {
        ShowWindow(widget_->handle(), SW_HIDE);
    }
}

bool Window::visible() const {
    return IsWindowVisible(widget_->handle()) != 0;
}

void Window::setDisabled(bool disabled) {
    // The flag is kept separately because the widget's WM_CLOSE reads disabled() to refuse the
    // close button.
    disabled_ = disabled;
    // A disabled top-level window takes no input and keeps its look; its controls keep their
    // own state.
    EnableWindow(widget_->handle(), disabled ? FALSE : TRUE);
}

void Window::close() {
    WindowLayer::instance().state().closeWindow(*this);
}

void Window::showCentred() {
    const Size outer = widget_->outerSize();
    // Centres the outer size on the screen. For example, an 800-pixel-wide window on a 1920-pixel
    // screen gets left = (1920 - 800) / 2 = 560. A window wider than the screen gets a negative
    // left.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - outer.width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - outer.height) / 2;
    // SWP_NOSIZE keeps the size the widget computed, so the window is only moved.
    SetWindowPos(widget_->handle(), HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
    ShowWindow(widget_->handle(), SW_SHOW);
    SetForegroundWindow(widget_->handle());
}

} // namespace zanvik
