/*
 * Filters input events for the window layer. Left-button presses and releases are seen at the
 * QWindow, before Qt picks a widget: a press is recorded with the layer, and a release becomes a
 * posted leftButtonUp call for the picture box under the cursor. At widget level, input to any
 * widget of a disabled window is swallowed. A press there raises the last-listed enabled, visible
 * window instead.
 */
#include "foundation/windows/inputrules.h"

#include "foundation/windows/layerstate.h"
#include "foundation/windows/mouseevents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace zanvik {
namespace {

// Only these event types count as input; paint, focus, enter and leave events pass through even to
// disabled windows.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// Finds the widget top level whose native window is the QWindow that received the event; null when
// none matches.
QWidget* topLevelOf(QObject* window) {
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->windowHandle() == window) {
            return topLevel;
        }
    }
    return nullptr;
}

} // namespace

InputRules::InputRules(LayerState& layer) : layer_(layer) {}

bool InputRules::blockedByDisabledWindow(QObject* receiver) const {
    // Events to non-widget objects are never blocked here.
    if (!receiver->isWidgetType()) {
        return false;
    }
    const QWidget* widget = static_cast<QWidget*>(receiver)->window();
    // Top levels for which the layer's windowOfTopLevel gives null are never blocked.
    const Window* window = widget != nullptr ? layer_.windowOfTopLevel(widget) : nullptr;
    return window != nullptr && window->disabled();
}

bool InputRules::eventFilter(QObject* receiver, QEvent* event) {
    if (!isInput(event->type())) {
        return false;
    }
    // Mouse events reach the QWindow once before Qt picks the widget (and before its implicit
    // grab decides where a release goes); the layer's own rules act there. Nothing is blocked
    // at this level, so that Qt's own bookkeeping of buttons and grabs always completes.
    if (receiver->isWindowType()) {
        const bool pressOrRelease = event->type() == QEvent::MouseButtonPress ||
                                    event->type() == QEvent::MouseButtonRelease;
        // Moves, wheel turns and keys sent to the QWindow pass on untouched.
        if (!pressOrRelease) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            layer_.recordLeftPress(mouse->globalPosition().toPoint());
        } else {
            releaseLeftButton(receiver, mouse->globalPosition(), mouse->modifiers());
        }
        // Always false, even for a disabled window; blocking happens when Qt delivers the event to
        // a widget.
        return false;
    }
    if (blockedByDisabledWindow(receiver)) {
        if (event->type() == QEvent::MouseButtonPress) {
            bringEnabledWindowForward();
        }
        // Every input type is swallowed, but only a press raises another window; a key or drag
        // sent to the disabled window just does nothing.
        return true;
    }
    return false;
}

void InputRules::bringEnabledWindowForward() const {
    // A click on a window that a modal window disabled brings the modal window forward.
    const auto& windows = layer_.windows();
    // Searching from the end picks the last-listed window that is enabled and visible; if none
    // qualifies, nothing is raised.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!(*it)->disabled() && (*it)->visible()) {
            (*it)->widget()->raise();
            (*it)->widget()->activateWindow();
            return;
        }
    }
}

void InputRules::releaseLeftButton(QObject* window, const QPointF& globalPosition,
                                   Qt::KeyboardModifiers modifiers) {
    const QPoint global = globalPosition.toPoint();
    // When widgetAt finds nothing at the point, the top level of the QWindow that got the release
    // is asked for its child there instead.
    QWidget* under = QApplication::widgetAt(global);
    if (under == nullptr) {
        if (QWidget* topLevel = topLevelOf(window)) {
            const QPoint local = topLevel->mapFromGlobal(global);
            under = topLevel->childAt(local);
        }
    }
    Control* control = layer_.controlOf(under);
    // Routing goes by where the release lands, not where the press was. A press elsewhere,
    // released over an enabled picture box with a leftButtonUp handler in an enabled window, still
    // fires it. A release anywhere else does nothing.
    if (control == nullptr || control->kind() != ControlKind::PictureBox ||
        !control->definition().leftButtonUp || !control->widget()->isEnabled() ||
        control->window().disabled()) {
        return;
    }
    // A release at global (500, 300) over a box whose corner is at global (450, 280) gives (50,
    // 20).
    const QPoint at = control->widget()->mapFromGlobal(global);
    const MouseEvent mouseEvent{at.x(), at.y(), modifierBits(modifiers)};
    const MouseHandler& handler = control->definition().leftButtonUp;
    Window& target = control->window();
    // Posted rather than run now, so the handler runs after Qt has finished delivering the
    // release.
    layer_.postHandler(target, [&handler, &target, mouseEvent] { handler(target, mouseEvent); });
}

} // namespace zanvik
