/*
 * Builds the Qt widget for one ControlDefinition row. makeWidget dispatches on the row's kind to a
 * maker, which creates the widget under the parent, applies the row's colours, text and items, and
 * hooks up the row's handlers. createControlWidget then sets the font, geometry, cursor and focus
 * policy. The handlers capture the row, window and layer by reference, so all three must outlive
 * the widget. Clicks, text changes and list selections run their handler through the layer's
 * runHandler; mouse presses go through postHandler. Non-visual rows get no widget.
 */
#include "foundation/windows/controlfactory.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/colours.h"
#include "foundation/windows/fontsubstitutions.h"
#include "foundation/windows/groupboxwidget.h"
#include "foundation/windows/labelwidget.h"
#include "foundation/windows/layerstate.h"
#include "foundation/windows/listboxwidget.h"
#include "foundation/windows/pictureboxwidget.h"
#include "foundation/windows/picturebytes.h"
#include "foundation/windows/qtstring.h"
#include "foundation/windows/tabcontrolwidget.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

namespace zanvik {
namespace {

// Left, and any value outside the listed enumerators, fall through to AlignLeft.
Qt::Alignment horizontalFlag(HorizontalAlignment alignment) {
    switch (alignment) {
    case HorizontalAlignment::Centre:
        return Qt::AlignHCenter;
    case HorizontalAlignment::Right:
        return Qt::AlignRight;
    case HorizontalAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Mouse presses run their handler once Qt has finished with the press, so that a handler that
// opens a modal window or runs the move loop never does so inside Qt's own delivery.
std::function<void(const MouseEvent&)> postedMouseHandler(const MouseHandler& handler,
                                                          Window& window, LayerState& layer) {
    // An empty handler gives an empty function, so the widget holds no handler at all.
    if (!handler) {
        return {};
    }
    return [&handler, &window, &layer](const MouseEvent& event) {
        // The event is copied into the posted call, since the reference passed in would not
        // outlive the press; the handler and window are referenced.
        layer.postHandler(window, [&handler, &window, event] { handler(window, event); });
    };
}

QWidget* makePictureBox(const ControlDefinition& row, QWidget* parent, Window& window,
                        LayerState& layer) {
    // The border flag and animation setting come from the row; the button face is the fallback
    // colour given to resolveColour for the back colour.
    auto* box =
        new PictureBoxWidget(parent, row.border != Border::None,
                             resolveColour(row.backColour, buttonFaceColour()), row.playAnimation);
    // The display mode is set before the picture is loaded, so the first picture shown already
    // uses the row's mode.
    box->setDisplayMode(row.displayMode);
    box->setPicture(readPictureBytes(row.picture));
    box->leftButtonDown = postedMouseHandler(row.leftButtonDown, window, layer);
    return box;
}

QWidget* makeLabel(const ControlDefinition& row, QWidget* parent, Window& window,
                   LayerState& layer) {
    // Both label kinds share LabelWidget. The transparent one skips its back fill and is the only
    // kind here that can take a left-button handler.
    const bool transparent = row.kind == ControlKind::TransparentLabel;
    auto* label =
        new LabelWidget(parent, transparent, row, resolveColour(row.textColour, Qt::black),
                        resolveColour(row.backColour, buttonFaceColour()));
    label->setText(qstringFromUtf8(row.text));
    // Other labels keep LabelWidget's default of ignoring the mouse, so their clicks reach
    // whatever lies beneath.
    if (transparent && row.leftButtonDown) {
        label->setLeftButtonDown(postedMouseHandler(row.leftButtonDown, window, layer));
    }
    return label;
}

QWidget* makeEditBox(const ControlDefinition& row, QWidget* parent, Window& window,
                     LayerState& layer) {
    auto* edit = new QLineEdit(parent);
    // INT_MAX lifts QLineEdit's default length limit of 32767 characters.
    edit->setMaxLength(INT_MAX);
    edit->setFrame(row.border != Border::None);
    edit->setReadOnly(row.readOnly);
    // The row's colours go into the edit's own palette: Text for the characters, Base for the
    // field, defaulting to black on white.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, resolveColour(row.textColour, Qt::black));
    palette.setColor(QPalette::Base, resolveColour(row.backColour, Qt::white));
    edit->setPalette(palette);
    edit->setText(qstringFromUtf8(row.text));
    if (row.textChanged) {
        // textChanged fires for programmatic setText as well as typing. It is connected after the
        // initial setText, so the row's starting text raises no handler.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [&row, &window, &layer] {
            layer.runHandler(window, [&row, &window] { row.textChanged(window); });
        });
    }
    return edit;
}

QWidget* makeButton(const ControlDefinition& row, QWidget* parent, Window& window,
                    LayerState& layer) {
    auto* button = new QPushButton(qstringFromUtf8(row.text), parent);
    // With autoDefault off, the button does not become a dialog's default button when it gets the
    // focus.
    button->setAutoDefault(false);
    if (row.clicked) {
        QObject::connect(button, &QPushButton::clicked, button, [&row, &window, &layer] {
            layer.runHandler(window, [&row, &window] { row.clicked(window); });
        });
    }
    return button;
}

QWidget* makeGroupBox(const ControlDefinition& row, QWidget* parent) {
    // The group box paints itself with the button face, so button-face controls inside it do not
    // stand out.
    auto* group = new GroupBoxWidget(qstringFromUtf8(row.text), parent, buttonFaceColour());
    group->setAlignment(horizontalFlag(row.horizontalAlignment));
    return group;
}

QWidget* makeTabControl(const ControlDefinition& row, QWidget* parent, Window& window) {
    auto* tabs = new TabControlWidget(parent);
    // One page per title, in order; page indices count from 0.
    for (std::string_view title : row.pageTitles) {
        tabs->addPage(qstringFromUtf8(title));
    }
    tabs->setCurrentPage(row.currentPage);
    // Only the tab bar takes the keyboard; createControlWidget leaves the tab control's own focus
    // policy unchanged.
    tabs->tabBar()->setFocusPolicy(row.tabStop ? Qt::TabFocus : Qt::NoFocus);
    // On a page change, each control whose parent is this tab control shows only if its page
    // matches. Switching to page 1 hides the page-0 children and shows the page-1 ones, and their
    // own visible flags still apply.
    tabs->pageChanged = [&row, &window](std::int32_t page) {
        for (const auto& control : window.controls()) {
            if (control->definition().parent == row.name) {
                control->setOnCurrentPage(control->definition().page == page);
            }
        }
    };
    return tabs;
}

QWidget* makeListBox(const ControlDefinition& row, QWidget* parent, Window& window,
                     LayerState& layer) {
    auto* list = new ListBoxWidget(parent);
    list->setFrameShape(row.border == Border::None ? QFrame::NoFrame : QFrame::StyledPanel);
    if (row.font) {
        list->setFont(fontFromSpec(row.font)); // item heights follow the font
    }
    for (std::string_view item : row.items) {
        list->addItem(gbkFromUtf8(item)); // stored as UTF-8, kept as GBK
    }
    if (row.listItemSelected) {
        // Assigned only when the row has a handler; otherwise the widget's callback stays empty.
        list->userChangedSelection = [&row, &window, &layer] {
            layer.runHandler(window, [&row, &window] { row.listItemSelected(window); });
        };
    }
    return list;
}

QWidget* makeWidget(const ControlDefinition& row, QWidget* parent, Window& window,
                    LayerState& layer) {
    switch (row.kind) {
    case ControlKind::PictureBox:
        return makePictureBox(row, parent, window, layer);
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        return makeLabel(row, parent, window, layer);
    case ControlKind::EditBox:
        return makeEditBox(row, parent, window, layer);
    case ControlKind::Button:
        return makeButton(row, parent, window, layer);
    case ControlKind::GroupBox:
        return makeGroupBox(row, parent);
    case ControlKind::TabControl:
        return makeTabControl(row, parent, window);
    case ControlKind::ListBox:
        return makeListBox(row, parent, window, layer);
    case ControlKind::NonVisual:
        break;
    }
    // Non-visual rows, and any kind outside the switch, get no widget.
    return nullptr;
}

} // namespace

QWidget* createControlWidget(const ControlDefinition& row, QWidget* parent, Window& window,
                             LayerState& layer) {
    QWidget* widget = makeWidget(row, parent, window, layer);
    if (widget == nullptr) {
        // A null widget tells the caller the control has no widget; Control accepts a null widget.
        return nullptr;
    }
    // Every widget gets the row's font; when the row names none, it gets the default GUI font.
    widget->setFont(fontFromSpec(row.font));
    widget->setGeometry(row.place.left, row.place.top, row.place.width, row.place.height);
    widget->setCursor(row.cursor == CursorShape::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Edit boxes, buttons and list boxes always take the focus by click, and by Tab only when the
    // row sets tabStop. Every other kind except the tab control, such as a label or picture box,
    // never takes the focus.
    const bool takesKeys = row.kind == ControlKind::EditBox || row.kind == ControlKind::Button ||
                           row.kind == ControlKind::ListBox;
    if (takesKeys) {
        widget->setFocusPolicy(row.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    } else if (row.kind != ControlKind::TabControl) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    return widget;
}

} // namespace zanvik
