/*
 * Creates the native window for one definition row: createControlWidget picks a maker by kind,
 * then sets the row's font, fills a list box with its items and raises the widget above earlier
 * siblings. Edit, button, group, list and tab controls are system classes made at the row's place;
 * picture boxes and labels are the layer's own windows. Texts stored as UTF-8 in the row become
 * GBK before they reach the system's ANSI calls.
 */
#include "foundation/windows/win32/controlfactory.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/picturebytes.h"
#include "foundation/windows/win32/colours.h"
#include "foundation/windows/win32/labelwindow.h"
#include "foundation/windows/win32/layerstate.h"
#include "foundation/windows/win32/listboxstate.h"
#include "foundation/windows/win32/pictureboxwindow.h"
#include "foundation/windows/windowdefinition.h"

namespace zanvik {
namespace {

// WS_CLIPSIBLINGS clips each control's painting where siblings overlap it, which matters because
// later rows sit on top.
constexpr DWORD childStyle = WS_CHILD | WS_CLIPSIBLINGS;

HWND makeStandard(const char* className, const Text& text, DWORD style, DWORD exStyle,
                  const ControlDefinition& row, HWND parent) {
    return CreateWindowExA(exStyle, className, text.c_str(), childStyle | style, row.place.left,
                           row.place.top, row.place.width, row.place.height, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Sunken borders use the client-edge extended style and single ones WS_BORDER; None gives neither.
DWORD borderExStyle(Border border) {
    return border == Border::Sunken ? WS_EX_CLIENTEDGE : 0;
}

DWORD borderStyle(Border border) {
    return border == Border::Single ? WS_BORDER : 0;
}

HWND makePictureBox(const ControlDefinition& row, HWND parent) {
    // Any border other than None gives the picture box a border, and its back colour defaults to
    // the button face.
    const win32::PictureBoxLook look{
        .border = row.border != Border::None,
        .backColour = win32::resolveColour(row.backColour, win32::buttonFaceColour()),
        .playAnimation = row.playAnimation};
    HWND box = win32::PictureBoxWindow::create(parent, row.place, look);
    if (auto* picture = win32::PictureBoxWindow::of(box)) {
        picture->setDisplayMode(box, row.displayMode);
        picture->setPicture(box, readPictureBytes(row.picture));
    }
    return box;
}

HWND makeLabel(const ControlDefinition& row, HWND parent) {
    const bool transparent = row.kind == ControlKind::TransparentLabel;
    const win32::LabelLook look{
        .transparent = transparent,
        .takesMouse = transparent && static_cast<bool>(row.leftButtonDown),
        .horizontal = row.horizontalAlignment,
        .vertical = row.verticalAlignment,
        .wordWrap = row.wordWrap,
        .textColour = win32::resolveColour(row.textColour, RGB(0, 0, 0)),
        .backColour = win32::resolveColour(row.backColour, win32::buttonFaceColour())};
    return win32::LabelWindow::create(parent, row.place, look, gbkFromUtf8(row.text));
}

HWND makeEditBox(const ControlDefinition& row, HWND parent) {
    const DWORD style = ES_LEFT | ES_AUTOHSCROLL | (row.readOnly ? ES_READONLY : 0) |
                        (row.tabStop ? WS_TABSTOP : 0) | borderStyle(row.border);
    HWND edit =
        makeStandard("EDIT", gbkFromUtf8(row.text), style, borderExStyle(row.border), row, parent);
    if (edit != nullptr) {
        SendMessageA(edit, EM_SETLIMITTEXT, 0, 0); // no limit of its own
    }
    return edit;
}

HWND makeButton(const ControlDefinition& row, HWND parent) {
    return makeStandard("BUTTON", gbkFromUtf8(row.text),
                        BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | (row.tabStop ? WS_TABSTOP : 0), 0,
                        row, parent);
}

HWND makeGroupBox(const ControlDefinition& row, HWND parent) {
    // Centre maps to BS_CENTER and Right to BS_RIGHT; any other value, Left included, stays
    // BS_LEFT.
    DWORD alignment = BS_LEFT;
    if (row.horizontalAlignment == HorizontalAlignment::Centre) {
        alignment = BS_CENTER;
    } else if (row.horizontalAlignment == HorizontalAlignment::Right) {
        alignment = BS_RIGHT;
    }
    // WS_CLIPCHILDREN keeps the group box's own painting off the controls inside it.
    return makeStandard("BUTTON", gbkFromUtf8(row.text), BS_GROUPBOX | alignment | WS_CLIPCHILDREN,
                        0, row, parent);
}

HWND makeTabControl(const ControlDefinition& row, HWND parent) {
    HWND tabs = makeStandard(WC_TABCONTROLA, Text(),
                             WS_CLIPCHILDREN | (row.tabStop ? WS_TABSTOP : 0), 0, row, parent);
    if (tabs == nullptr) {
        return nullptr;
    }
    int index = 0;
    // Pages are inserted in order, so index ends as the page count; each GBK text lives only until
    // its message returns, which is enough because the control copies it.
    for (std::string_view title : row.pageTitles) {
        const Text text = gbkFromUtf8(title);
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text.c_str()); // read only, as the system documents
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index++),
                     reinterpret_cast<LPARAM>(&item));
    }
    // An out-of-range currentPage, e.g. 2 with two titles, leaves the control's default selection.
    if (row.currentPage >= 0 && row.currentPage < index) {
        SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(row.currentPage), 0);
    }
    return tabs;
}

HWND makeListBox(const ControlDefinition& row, HWND parent) {
    HWND list = makeStandard("LISTBOX", Text(),
                             LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                                 (row.tabStop ? WS_TABSTOP : 0) | borderStyle(row.border),
                             borderExStyle(row.border), row, parent);
    if (list != nullptr) {
        // Attached before any item is added, since createControlWidget adds items through this
        // state.
        win32::ListBoxState::attach(list);
    }
    return list;
}

HWND makeWidget(const ControlDefinition& row, HWND parent) {
    switch (row.kind) {
    case ControlKind::PictureBox:
        return makePictureBox(row, parent);
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        return makeLabel(row, parent);
    case ControlKind::EditBox:
        return makeEditBox(row, parent);
    case ControlKind::Button:
        return makeButton(row, parent);
    case ControlKind::GroupBox:
        return makeGroupBox(row, parent);
    case ControlKind::TabControl:
        return makeTabControl(row, parent);
    case ControlKind::ListBox:
        return makeListBox(row, parent);
    // A non-visual row has no window, so createControlWidget returns null at once.
    case ControlKind::NonVisual:
        break;
    }
    return nullptr;
}

// Item height = font height + 1 pixel.
void setItemHeight(HWND list, HFONT font) {
    HDC dc = GetDC(list);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    // E.g. a font with tmHeight 16 gives 17-pixel items; the height is set for index 0, which for
    // a list that is not owner-drawn applies to every item.
    SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(metrics.tmHeight + 1, 0));
}

} // namespace

HWND createControlWidget(const ControlDefinition& row, HWND parent, LayerState& layer) {
    HWND widget = makeWidget(row, parent);
    if (widget == nullptr) {
        return nullptr;
    }
    HFONT font = layer.fonts().font(row.font);
    SendMessageA(widget, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (row.kind == ControlKind::ListBox) {
        setItemHeight(widget, font);
        // Items go in only when the list has its state attached; a list without one stays empty.
        for (std::string_view item : row.items) {
            if (auto* list = win32::ListBoxState::of(widget)) {
                list->addItem(widget, gbkFromUtf8(item)); // stored as UTF-8, kept as GBK
            }
        }
    }
    // Later rows over earlier ones.
    SetWindowPos(widget, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return widget;
}

} // namespace zanvik
