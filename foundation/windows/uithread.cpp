/*
 * Hands routines to the UI thread as queued calls on the application object, either posting and
 * returning or blocking until run.
 */
#include "foundation/windows/uithread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace zanvik {

void postToUiThread(std::function<void()> routine) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(application, std::move(routine), Qt::QueuedConnection);
}

bool runOnUiThread(const std::function<void()>& routine) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return false;
    }
    // The routine is captured by reference, which holds only because the blocking call waits until
    // it has run.
    return QMetaObject::invokeMethod(
        application, [&routine] { routine(); }, Qt::BlockingQueuedConnection);
}

} // namespace zanvik
