#pragma once

// The one place where the program's strings meet Qt's: a Text (GBK bytes) is converted only
// where a widget shows it or a widget's string is read back, and a definition's stored text
// (UTF-8) only where a widget is made from it.

#include "foundation/values/text.h"

#include <QString>
#include <string_view>

namespace zanvik {

// A Text as Qt shows it: bytes that are not valid GBK each show as U+FFFD.
QString qstringFromText(const Text& text);
// What a widget holds, as a Text: characters that GBK cannot hold become "?". Not the inverse of
// qstringFromText for bytes that are not valid GBK; keep the Text where the bytes must survive.
Text textFromQString(const QString& string);

// A definition's stored text (UTF-8) as Qt's string.
inline QString qstringFromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace zanvik
