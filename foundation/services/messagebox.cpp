/*
 * Shows a modal message box from a style word whose low four bits pick the buttons and the next
 * four bits the icon; the pressed button comes back as one of the messagebox result codes.
 */
#include "foundation/services/messagebox.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/qtstring.h"

#include <QMessageBox>
#include <QString>

namespace zanvik {

namespace {

// Any value in bits 4 to 7 other than the four named icons gives no icon.
QMessageBox::Icon iconOf(std::int32_t style) {
    switch (style & 0xF0) {
    case messagebox::iconError:
        return QMessageBox::Critical;
    case messagebox::iconQuestion:
        return QMessageBox::Question;
    case messagebox::iconWarning:
        return QMessageBox::Warning;
    case messagebox::iconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons buttonsOf(std::int32_t style) {
    switch (style & 0x0F) {
    case messagebox::okCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case messagebox::yesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case messagebox::yesNo:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// Cancel, Yes and No map to their own codes; Ok and any other value exec gives count as pressedOk.
std::int32_t resultOf(int pressed) {
    switch (pressed) {
    case QMessageBox::Cancel:
        return messagebox::pressedCancel;
    case QMessageBox::Yes:
        return messagebox::pressedYes;
    case QMessageBox::No:
        return messagebox::pressedNo;
    default:
        return messagebox::pressedOk;
    }
}

} // namespace

Text defaultMessageBoxCaption() {
    // The literal is UTF-8 in the source; converting it keeps the caption GBK like every other
    // Text.
    return gbkFromUtf8("信息：");
}

std::int32_t showMessageBox(const Text& text, std::int32_t style, const Text& caption) {
    QMessageBox box(iconOf(style),
                    qstringFromText(caption.empty() ? defaultMessageBoxCaption() : caption),
                    qstringFromText(text), buttonsOf(style));
    box.setWindowModality(Qt::ApplicationModal);
    // Only a box that has Cancel binds Escape to it: style okCancel gives Ok and Cancel, and
    // Escape then returns pressedCancel.
    if (box.standardButtons() & QMessageBox::Cancel) {
        box.setEscapeButton(QMessageBox::Cancel);
    }
    return resultOf(box.exec());
}

} // namespace zanvik
