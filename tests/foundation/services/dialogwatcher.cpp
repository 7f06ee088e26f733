#include "tests/foundation/services/dialogwatcher.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace zanvik::testing {

DialogWatcher::DialogWatcher(Wanted wanted, Act act, std::chrono::milliseconds patience)
    : wanted_(std::move(wanted)), act_(std::move(act)), patience_(patience) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { look(); });
    timer_.start(dialogLookInterval);
}

DialogWatcher::~DialogWatcher() {
    timer_.stop();
}

void DialogWatcher::look() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || !wanted_(*dialog)) {
        return;
    }
    if (dialog != current_.data()) {
        current_ = dialog;
        currentAge_.start();
        answered_ = false;
        gaveUp_ = false;
        ++seen_;
    }
    if (gaveUp_) {
        return;
    }
    if (!answered_) {
        answered_ = act_(*dialog);
    }
    if (dialog == QApplication::activeModalWidget() && dialog->isVisible() &&
        currentAge_.elapsed() > patience_.count()) {
        gaveUp_ = true;
        ADD_FAILURE() << "the dialog \"" << dialog->windowTitle().toStdString() << "\" was "
                      << (answered_ ? "answered but stayed open" : "never ready for its answer")
                      << "; closed it after " << patience_.count() << " ms";
        dialog->reject();
    }
}

bool answerFileDialog(QFileDialog& dialog, const QString& path) {
    if (path.isEmpty()) {
        dialog.reject();
        return true;
    }
    // The widget dialog's own file-name box and list. selectFile() would leave the box alone
    // once it has the keyboard focus, and a file still selected in the list wins over the box,
    // so type into the box after clearing the list's selection.
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (nameBox == nullptr) {
        dialog.selectFile(path);
    } else {
        if (list != nullptr && list->selectionModel() != nullptr) {
            list->selectionModel()->clearSelection();
        }
        nameBox->setText(path);
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.size() != 1 ||
        QFileInfo(chosen.constFirst()).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
        return false;
    }
    static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as the Open button does
    return true;
}

} // namespace zanvik::testing
