/*
 * Builds one open window on Qt from its definition. The constructor turns the definition's border,
 * buttons, caption, colour, size, background picture and icon into settings of the top-level
 * widget. buildControls then makes one Control per definition row, in stored order, and afterwards
 * shows only the current page's controls of each tab control. Controls are found by name with a
 * linear scan. Closing goes through the layer's state, and the destructor drops the controls
 * before the widget.
 */
#include "foundation/windows/window.h"

#include "foundation/windows/colours.h"
#include "foundation/windows/controlfactory.h"
#include "foundation/windows/layerstate.h"
#include "foundation/windows/picturebytes.h"
#include "foundation/windows/pictureframes.h"
#include "foundation/windows/qtstring.h"
#include "foundation/windows/windowwidget.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zanvik {
namespace {

// The frame of a fixed window with a title bar: 3 pixels left, right and bottom, 25 on top
// (title bar and border). The client area is the outer size less these.
constexpr int frameSide = 3;
constexpr int frameTop = 25;

// A borderless window gets no title bar and no buttons. CustomizeWindowHint stops Qt from adding
// its default buttons, so only the buttons the definition asks for appear. The close button also
// brings the system menu.
Qt::WindowFlags flagsFor(const WindowDefinition& definition) {
    if (definition.border == WindowBorder::None) {
        return Qt::Window | Qt::FramelessWindowHint;
    }
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (definition.closeButton) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (definition.minimiseButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (definition.maximiseButton) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

} // namespace

// Only a pointer to the definition is kept, so the definition must outlive the window.
Window::Window(const WindowDefinition& definition)
    : definition_(&definition), widget_(std::make_unique<WindowWidget>(*this)) {
    widget_->setWindowFlags(flagsFor(definition));
    widget_->setWindowTitle(qstringFromUtf8(definition.caption));
    widget_->setBackColour(resolveColour(definition.backColour, buttonFaceColour()));
    // The definition gives the outer size, so the frame is taken off. For example, an outer size
    // of 400 by 300 gives a client area of 394 by 272 (400 − 2·3 and 300 − 25 − 3).
    const QSize client(definition.outerSize.width - 2 * frameSide,
                       definition.outerSize.height - frameTop - frameSide);
    // Only a resizable border lets the user change the size; every other border fixes it.
    if (definition.border == WindowBorder::Resizable) {
        widget_->resize(client);
    } else {
        widget_->setFixedSize(client);
    }
    if (!definition.backgroundPicture.empty()) {
        widget_->setBackground(
            imageFromPictureBytes(readPictureBytes(definition.backgroundPicture)),
            definition.backgroundMode);
    }
    // An icon that does not decode is ignored, and the window keeps the application's icon.
    if (!definition.icon.empty()) {
        const QImage icon = imageFromPictureBytes(readPictureBytes(definition.icon));
        if (!icon.isNull()) {
            widget_->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        }
    }
}

Window::~Window() {
    controls_.clear(); // attached objects and the layer's records go before the widgets
    widget_.reset();
}

QWidget* Window::widget() const {
    return widget_.get();
}

// A parent is looked up among the controls built so far, so a container's row must come before its
// children's rows. An unknown parent, or one without a widget, stops the program.
void Window::buildControls() {
    LayerState& layer = WindowLayer::instance().state();
    controls_.reserve(definition_->controls.size());
    for (const ControlDefinition& row : definition_->controls) {
        QWidget* parent = widget_.get();
        if (!row.parent.empty()) {
            Control* container = findControl(row.parent);
            if (container == nullptr || container->widget() == nullptr) {
                std::fprintf(stderr, "window layer: control %.*s names an unknown parent\n",
                             static_cast<int>(row.name.size()), row.name.data());
                std::abort();
            }
            parent = container->widget();
        }
        QWidget* widget = createControlWidget(row, parent, *this, layer);
        controls_.push_back(std::make_unique<Control>(row, widget, *this));
        // setUp runs after the control is stored, so it can already find that control by name.
        if (row.kind == ControlKind::NonVisual && row.setUp) {
            row.setUp(*this, *controls_.back());
        }
    }
    // Only the current page's controls of each tab control are shown.
    for (const auto& control : controls_) {
        const std::string_view parent = control->definition().parent;
        if (parent.empty()) {
            continue;
        }
        const Control* container = findControl(parent);
        if (container != nullptr && container->kind() == ControlKind::TabControl) {
            control->setOnCurrentPage(control->definition().page == container->currentPage());
        }
    }
}

// On duplicate names the first control in stored order wins, as findControl returns the first
// match.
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
    widget_->setWindowTitle(qstringFromText(caption));
}

Text Window::caption() const {
    return textFromQString(widget_->windowTitle());
}

void Window::setVisible(bool visible) {
    widget_->setVisible(visible);
    if (visible) {
        widget_->activateWindow(); // as showing a window does on the original platform
    }
}

bool Window::visible() const {
    return widget_->isVisible();
}

// Only the flag changes here; the widget is left untouched.
void Window::setDisabled(bool disabled) {
    disabled_ = disabled;
}

void Window::close() {
    WindowLayer::instance().state().closeWindow(*this);
}

// Centres the outer size on the primary screen, or on a 1024 by 768 area when there is none. For
// example, on a 1920 by 1080 screen an outer size of 400 by 300 gives left 760 and top 390, so the
// client area goes to (763, 415).
void Window::showCentred() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int left = whole.left() + (whole.width() - definition_->outerSize.width) / 2;
    const int top = whole.top() + (whole.height() - definition_->outerSize.height) / 2;
    // setGeometry places the client area; the frame lies around it.
    widget_->setGeometry(QRect(QPoint(left + frameSide, top + frameTop), widget_->size()));
    // Raising and activating bring the window in front and give it the keyboard.
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
}

} // namespace zanvik
