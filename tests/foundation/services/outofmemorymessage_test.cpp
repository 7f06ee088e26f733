// The program's out-of-memory reporter shows an error message box naming the size asked for.
#include "foundation/services/outofmemorymessage.h"
#include "tests/foundation/windows/windowtesting.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace zanvik {
namespace {

TEST(OutOfMemoryMessage, ShowsAnErrorBoxWithTheSizeAskedFor) {
    testing::layer();
    QString shownText;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    // showOutOfMemoryMessage waits on a modal box. A 20 ms timer, running inside that box's event
    // loop, finds the active QMessageBox, records its text and icon, and accepts it so the call
    // returns.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            shownIcon = box->icon();
            box->accept();
        }
    });
    poll.start(20);
    showOutOfMemoryMessage(123456789);
    EXPECT_TRUE(shownText.contains("123456789")) << shownText.toStdString();
    EXPECT_EQ(shownIcon, QMessageBox::Critical);
}

} // namespace
} // namespace zanvik
