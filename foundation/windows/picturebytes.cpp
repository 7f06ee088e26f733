/*
 * Reads a whole resource or file into a ByteBuffer, giving an empty buffer when the path is empty
 * or cannot be opened.
 */
#include "foundation/windows/picturebytes.h"

#include <QFile>

namespace zanvik {

ByteBuffer readPictureBytes(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    // The path is read as UTF-8; QFile also opens Qt resource paths that begin with ":/".
    QFile file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray content = file.readAll();
    return ByteBuffer(reinterpret_cast<const std::uint8_t*>(content.constData()),
                      static_cast<std::size_t>(content.size()));
}

} // namespace zanvik
