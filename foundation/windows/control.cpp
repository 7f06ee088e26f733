/*
 * Implements Control over one widget, which may be null. Construction registers the
 * widget-to-control pair with the layer state, and destruction forgets it once the attached object
 * is gone. Visibility combines the program's flag with whether the control's tab page is current.
 * Disabling records where Qt sent the keyboard focus, so that enabling can take it back. Text,
 * picture, display mode and page operations pick the widget's kind by qobject_cast and do nothing
 * for other kinds. Only text() moves itself to the widget's thread when called from another one.
 */
#include "foundation/windows/control.h"

#include "foundation/windows/labelwidget.h"
#include "foundation/windows/layerstate.h"
#include "foundation/windows/pictureboxwidget.h"
#include "foundation/windows/qtstring.h"
#include "foundation/windows/tabcontrolwidget.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <utility>

namespace zanvik {
Control::Control(const ControlDefinition& definition, QWidget* widget, Window& window)
    : definition_(&definition), widget_(widget), window_(&window), visible_(definition.visible),
      disabled_(definition.disabled) {
    // Registered first so the layer can map the widget back to this control; a non-visual control
    // registers with a null widget.
    WindowLayer::instance().state().registerControl(widget_, this);
    if (widget_ != nullptr) {
        widget_->setEnabled(!disabled_);
    }
    applyVisibility();
}

Control::~Control() {
    // Destroyed explicitly before forgetControl, so the attached object is gone while the control
    // is still registered.
    attached_.reset();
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
        // Both must hold: visible_ true with onCurrentPage_ false still hides the widget.
        widget_->setVisible(visible_ && onCurrentPage_);
    }
}

bool Control::holdsFocus() const {
    // Called only after a null widget has been ruled out. True when the focus widget of the
    // control's top-level window is the widget itself or one of its descendants.
    const QWidget* focus = widget_->window()->focusWidget();
    return focus != nullptr && (focus == widget_ || widget_->isAncestorOf(focus));
}

void Control::setDisabled(bool disabled) {
    const bool wasDisabled = disabled_;
    disabled_ = disabled;
    if (widget_ == nullptr) {
        return;
    }
    // Only the enabled-to-disabled transition records the focus, so a repeated disable keeps the
    // first record.
    if (disabled && !wasDisabled) {
        focusToTakeBack_ = holdsFocus();
        widget_->setEnabled(false); // Qt passes the focus on to the next control here
        // Read after setEnabled(false), so it is the widget Qt moved the focus to; the enabling
        // branch compares against it.
        focusPassedTo_ = focusToTakeBack_ ? widget_->window()->focusWidget() : nullptr;
        return;
    }
    widget_->setEnabled(!disabled);
    // std::exchange clears the flag, so the focus is taken back at most once per disable.
    if (!disabled && std::exchange(focusToTakeBack_, false)) {
        // Where Qt put the focus is not a choice; anywhere else is, and stays.
        if (widget_->window()->focusWidget() == focusPassedTo_.data()) {
            widget_->setFocus(Qt::OtherFocusReason);
        }
        // Cleared whether or not the focus came back, so a stale widget is never compared later.
        focusPassedTo_.clear();
    }
}

void Control::setText(const Text& text) {
    const QString string = qstringFromText(text);
    if (auto* label = qobject_cast<LabelWidget*>(widget_)) {
        label->setText(string);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
        edit->setText(string);
    } else if (auto* button = qobject_cast<QPushButton*>(widget_)) {
        button->setText(string);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget_)) {
        group->setTitle(string);
    }
}

Text Control::text() const {
    if (widget_ == nullptr) {
        return {};
    }
    if (QThread::currentThread() != widget_->thread()) {
        // A worker thread's read is carried out on the UI thread while the worker waits.
        Text result;
        // The blocking connection keeps the worker waiting until the lambda has run, which keeps
        // the reference to the local result valid. The nested text() runs on the widget's thread
        // and takes the branches below.
        QMetaObject::invokeMethod(
            widget_, [this, &result] { result = text(); }, Qt::BlockingQueuedConnection);
        return result;
    }
    if (auto* label = qobject_cast<LabelWidget*>(widget_)) {
        return textFromQString(label->text());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
        return textFromQString(edit->text());
    }
    if (auto* button = qobject_cast<QPushButton*>(widget_)) {
        return textFromQString(button->text());
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget_)) {
        return textFromQString(group->title());
    }
    // Any other kind gives the empty Text.
    return {};
}

void Control::setPicture(const ByteBuffer& bytes) {
    if (auto* box = qobject_cast<PictureBoxWidget*>(widget_)) {
        box->setPicture(bytes);
    }
}

void Control::setDisplayMode(std::int32_t mode) {
    if (auto* box = qobject_cast<PictureBoxWidget*>(widget_)) {
        box->setDisplayMode(mode);
    }
}

std::int32_t Control::displayMode() const {
    auto* box = qobject_cast<PictureBoxWidget*>(widget_);
    // 0 for any widget that is not a picture box, a null one included.
    return box != nullptr ? box->displayMode() : 0;
}

void Control::setCurrentPage(std::int32_t page) {
    if (auto* tabs = qobject_cast<TabControlWidget*>(widget_)) {
        tabs->setCurrentPage(page);
    }
}

std::int32_t Control::currentPage() const {
    auto* tabs = qobject_cast<TabControlWidget*>(widget_);
    // -1 when the widget is not a tab control.
    return tabs != nullptr ? tabs->currentPage() : -1;
}

} // namespace zanvik
