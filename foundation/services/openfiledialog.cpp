/*
 * Runs the toolkit's own, non-native open-file dialog for an OpenFileDialog record, after turning
 * its "|"-separated filter text into the toolkit's ";;" list. The initial path goes in native form
 * and the chosen one comes back converted to Text. Only a confirmed path that converts is written
 * to dialog.fileName, so the record keeps the last good choice from call to call.
 */
#include "foundation/services/openfiledialog.h"

#include "foundation/services/nativepath.h"
#include "foundation/services/qtfilefilter.h"
#include "foundation/windows/qtstring.h"

#include <QFileDialog>
#include <QStringList>

namespace zanvik {

QString qtFilterFromFilterText(const Text& filter) {
    const QString text = qstringFromText(filter);
    qsizetype end = text.size();
    // Trailing white space would otherwise end up in the last pattern: "图片|*.jpg\n" becomes
    // "图片|*.jpg".
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    const QStringList parts = text.left(end).split(u'|');
    QStringList filters;
    // Parts are read in pairs, so an odd last part, a description with no pattern, is ignored:
    // "A|*.a|B" gives only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        const QString& pattern = parts.at(i + 1);
        if (pattern.isEmpty()) {
            continue;
        }
        // "jpg图像文件(*.jpg)" names its pattern already, where the toolkit reads it: shown as
        // it stands, not with the pattern a second time.
        const QString named = QLatin1Char('(') + pattern + QLatin1Char(')');
        if (description.trimmed().endsWith(named)) {
            filters.append(description.trimmed());
        } else {
            filters.append(description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
        }
    }
    return filters.join(QStringLiteral(";;"));
}

bool chooseOpenFile(OpenFileDialog& dialog) {
    return chooseOpenFileChoice(dialog) == OpenFileChoice::Chosen;
}

OpenFileChoice chooseOpenFileChoice(OpenFileDialog& dialog) {
    QFileDialog box(nullptr, qstringFromText(dialog.title));
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a name that does not exist be confirmed.
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontUseNativeDialog, true);
    box.setWindowModality(Qt::ApplicationModal);
    const QString filters = qtFilterFromFilterText(dialog.filter);
    if (!filters.isEmpty()) {
        box.setNameFilter(filters);
    }
    if (!dialog.fileName.empty()) {
        box.selectFile(QString::fromStdString(services::nativePath(dialog.fileName)));
    }
    // A cancelled dialog, or one accepted with no file, leaves fileName as it was.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        return OpenFileChoice::Cancelled;
    }
    const Text chosen =
        services::pathTextFromNative(box.selectedFiles().constFirst().toStdString());
    // An empty Text means the path has no GBK spelling; it is kept apart from Cancelled so a
    // caller does not fall back on the old fileName.
    if (chosen.empty()) {
        return OpenFileChoice::Unspellable;
    }
    dialog.fileName = chosen;
    return OpenFileChoice::Chosen;
}

} // namespace zanvik
