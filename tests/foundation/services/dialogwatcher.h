#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <type_traits>

namespace zanvik::testing {

// How long a dialog may stay open after it appeared before the watcher closes it. A dialog
// needs a few milliseconds to be answered; this is far below CTest's time-out, so that a
// dialog that its act could not close fails the test instead of hanging it.
inline constexpr std::chrono::milliseconds dialogPatience{5000};

// How often the watcher looks for a new dialog.
inline constexpr std::chrono::milliseconds dialogLookInterval{10};

// Watches, for as long as it lives, the application-modal dialogs that the code under test
// opens (the open-file dialog, the message box) and answers each one of the wanted type as a
// user would. Make it before the call that opens the dialog; it stops when it goes out of
// scope, so it never answers a dialog of a later test.
//
// The act is called on the dialog until it gives true ("answered"); false means the dialog is
// not ready for the answer yet, and the act is called again at the next look. A dialog still
// open `patience` after it appeared is rejected and the test fails with a note.
class DialogWatcher final {
public:
    using Act = std::function<bool(QDialog&)>;
    using Wanted = std::function<bool(const QDialog&)>;

    DialogWatcher(Wanted wanted, Act act, std::chrono::milliseconds patience = dialogPatience);
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;
    ~DialogWatcher();

    // How many dialogs of the wanted type appeared so far.
    int dialogsSeen() const { return seen_; }

private:
    void look();

    Wanted wanted_;
    Act act_;
    std::chrono::milliseconds patience_;
    QTimer timer_;
    QPointer<QDialog> current_;
    QElapsedTimer currentAge_;
    bool answered_ = false;
    bool gaveUp_ = false;
    int seen_ = 0;
};

// A watcher for dialogs of type T. The act may return bool (as above) or nothing (answered at
// the first call).
template <class T, class F>
DialogWatcher whenDialogAppears(F act, std::chrono::milliseconds patience = dialogPatience) {
    return DialogWatcher([](const QDialog& dialog) { return qobject_cast<const T*>(&dialog); },
                         [act](QDialog& dialog) mutable {
                             T& typed = static_cast<T&>(dialog);
                             if constexpr (std::is_void_v<decltype(act(typed))>) {
                                 act(typed);
                                 return true;
                             } else {
                                 return static_cast<bool>(act(typed));
                             }
                         },
                         patience);
}

// Answers an open-file dialog with this full path, as typing it into the file-name box and
// pressing Open does; the empty path presses Cancel. Gives false, without answering, while the
// dialog would not yet give exactly this path back (its folder model loads in the background),
// so that a watcher asks again a moment later.
bool answerFileDialog(QFileDialog& dialog, const QString& path);

} // namespace zanvik::testing
