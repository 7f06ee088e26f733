/*
 * Reports a failed allocation on stderr first, which needs no toolkit, and as a message box only
 * while an application object exists.
 */
#include "foundation/services/outofmemorymessage.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace zanvik {

void showOutOfMemoryMessage(std::size_t bytesAsked) {
    std::fprintf(stderr, "Zanvik: out of memory: could not allocate %zu bytes.\n", bytesAsked);
    if (QApplication::instance() == nullptr) {
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Zanvik1.2"),
                          QStringLiteral("内存不足，程序将退出。\n(%1 字节)").arg(bytesAsked));
}

} // namespace zanvik
