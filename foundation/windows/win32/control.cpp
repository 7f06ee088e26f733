#include "foundation/windows/control.h"

#include "foundation/windows/win32/controlevents.h"
#include "foundation/windows/win32/labelwindow.h"
#include "foundation/windows/win32/layerstate.h"
#include "foundation/windows/win32/pictureboxwindow.h"
#include "foundation/windows/win32/tabwalk.h"
#include "foundation/windows/win32/windowtext.h"
#include "foundation/windows/window.h"

#include <utility>

namespace zanvik {

// Win32 Control: each control registers its widget with the layer so child notices find it,
// subclasses it for its events, and keeps visible, page and disabled flags that decide what the
// widget shows. Text and picture calls go to the label, picture box or standard window behind the
// widget. A tab control keeps its page children in step whether the user picks a tab or
// setCurrentPage is called.
Control::Control(const ControlDefinition& definition, HWND widget, Window& window)
    : definition_(&definition), widget_(widget), window_(&window), visible_(definition.visible),
      disabled_(definition.disabled) {
    // Registered even with a null widget (a non-visual row), as the destructor forgets it
    // unconditionally.
    WindowLayer::instance().state().registerControl(widget_, this);
    if (widget_ != nullptr) {
        win32::watchControlEvents(*this);
        EnableWindow(widget_, disabled_ ? FALSE : TRUE);
    }
    applyVisibility();
}

Control::~Control() {
    // Released first, while the control is still registered and subclassed.
    attached_.reset();
    win32::forgetControlEvents(*this);
    WindowLayer::instance().state().forgetControl(widget_, this);
}

void Control::setVisible(bool visible) {
    visible_ = visible;
    applyVisibility();
}

void Control::setOnCurrentPage(bool current) {
    onCurrentPage_ = current;
    applyVisibility();
}

void Control::applyVisibility() {
    if (widget_ != nullptr) {
        // A widget shows only when the row is visible and its page is current; SW_SHOWNA shows it
        // without activating it.
        ShowWindow(widget_, visible_ && onCurrentPage_ ? SW_SHOWNA : SW_HIDE);
    }
}

bool Control::holdsFocus() const {
    HWND focus = GetFocus();
    // Focus on any descendant of the widget also counts.
    return focus != nullptr && (focus == widget_ || IsChild(widget_, focus) != 0);
}

void Control::setDisabled(bool disabled) {
    const bool wasDisabled = disabled_;
    disabled_ = disabled;
    if (widget_ == nullptr) {
        return;
    }
    // Only the step from enabled to disabled moves focus; disabling a control that is already
    // disabled just keeps the flag.
    if (disabled && !wasDisabled) {
        focusToTakeBack_ = holdsFocus();
        EnableWindow(widget_, FALSE);
        if (focusToTakeBack_) {
            // The system leaves the focus on a disabled window; pass it on as the Tab key would.
            HWND next = win32::nextTabStop(*window_, widget_, false);
            SetFocus(next != nullptr ? next : window_->widget());
        }
        // Remembers where the focus went, so that enabling again can tell whether it has moved
        // since.
        focusPassedTo_ = focusToTakeBack_ ? GetFocus() : nullptr;
        return;
    }
    EnableWindow(widget_, disabled ? FALSE : TRUE);
    // std::exchange clears focusToTakeBack_ as it tests it, so focus comes back at most once per
    // disable.
    if (!disabled && std::exchange(focusToTakeBack_, false)) {
        // Where the layer put the focus is not a choice; anywhere else is, and stays.
        if (GetFocus() == focusPassedTo_) {
            SetFocus(widget_);
        }
        focusPassedTo_ = nullptr;
    }
}

void Control::setText(const Text& text) {
    if (widget_ == nullptr) {
        return;
    }
    switch (kind()) {
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        // A label keeps its text in its label window's state, which text() reads; the window text
        // is set as well.
        if (auto* label = win32::LabelWindow::of(widget_)) {
            label->setText(widget_, text);
        }
        SetWindowTextA(widget_, text.c_str());
        break;
    case ControlKind::EditBox:
    case ControlKind::Button:
    case ControlKind::GroupBox:
        SetWindowTextA(widget_, text.c_str());
        break;
    default:
        break;
    }
}

Text Control::text() const {
    if (widget_ == nullptr) {
        return {};
    }
    LayerState& layer = WindowLayer::instance().state();
    if (GetCurrentThreadId() != layer.uiThread()) {
        // A worker thread's read is carried out on the UI thread while the worker waits.
        Text result;
        // Capturing result by reference relies on the worker waiting until the UI thread has
        // filled it.
        layer.messages().runOnUiThread([this, &result] { result = text(); });
        return result;
    }
    switch (kind()) {
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        if (const auto* label = win32::LabelWindow::of(widget_)) {
            return label->text();
        }
        return {};
    case ControlKind::EditBox:
    case ControlKind::Button:
    case ControlKind::GroupBox:
        return win32::windowText(widget_);
    default:
        return {};
    }
}

void Control::setPicture(const ByteBuffer& bytes) {
    if (auto* box = win32::PictureBoxWindow::of(widget_)) {
        box->setPicture(widget_, bytes);
    }
}

void Control::setDisplayMode(std::int32_t mode) {
    if (auto* box = win32::PictureBoxWindow::of(widget_)) {
        box->setDisplayMode(widget_, mode);
    }
}

std::int32_t Control::displayMode() const {
    const auto* box = win32::PictureBoxWindow::of(widget_);
    return box != nullptr ? box->displayMode() : 0;
}

void Control::setCurrentPage(std::int32_t page) {
    if (kind() != ControlKind::TabControl || widget_ == nullptr) {
        return;
    }
    const auto count = static_cast<std::int32_t>(SendMessageA(widget_, TCM_GETITEMCOUNT, 0, 0));
    // A page outside 0 to count - 1 is ignored, e.g. page 3 on a control with three tabs.
    if (page < 0 || page >= count) {
        return;
    }
    SendMessageA(widget_, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    // The system tells only the user's changes; show the page's controls here.
    for (const auto& other : window_->controls()) {
        if (other->definition().parent == name()) {
            other->setOnCurrentPage(other->definition().page == page);
        }
    }
}

std::int32_t Control::currentPage() const {
    if (kind() != ControlKind::TabControl || widget_ == nullptr) {
        return -1;
    }
    // TCM_GETCURSEL gives -1 when no tab is selected, as a control that is not a tab control also
    // gives.
    return static_cast<std::int32_t>(SendMessageA(widget_, TCM_GETCURSEL, 0, 0));
}

} // namespace zanvik
