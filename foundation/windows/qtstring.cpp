/*
 * Converts between Text (GBK bytes) and QString by passing through UTF-8 with the GBK codec.
 */
#include "foundation/windows/qtstring.h"

#include "foundation/values/gbkcodec.h"

namespace zanvik {

QString qstringFromText(const Text& text) {
    return QString::fromStdString(utf8FromGbk(text));
}

Text textFromQString(const QString& string) {
    return gbkFromUtf8(string.toStdString());
}

} // namespace zanvik
