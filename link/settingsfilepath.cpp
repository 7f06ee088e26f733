/*
 * Builds the settings path under the toolkit's generic configuration folder; an unknown folder
 * gives the empty path, which serverAddressSetting treats as no file.
 */
#include "link/serversetting.h"

#include <QStandardPaths>

namespace zanvik::link {

std::string settingsFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) {
        return {};
    }
    return (folder + QStringLiteral("/zanvik/zanvik.conf")).toStdString();
}

} // namespace zanvik::link
