#include "foundation/services/messagebox.h"

#include "foundation/values/gbkcodec.h"

#include <windows.h>

namespace zanvik {

Text defaultMessageBoxCaption() {
    return gbkFromUtf8("信息：");
}

// MessageBoxA takes the GBK texts as they are. With no owner window, the task-modal flag
// disables every window of the program while the box is shown, unless the box was asked to be
// system-modal. The button values are the system's own.
std::int32_t showMessageBox(const Text& text, std::int32_t style, const Text& caption) {
    auto type = static_cast<UINT>(style);
    if ((type & MB_SYSTEMMODAL) == 0) {
        type |= MB_TASKMODAL;
    }
    const Text shownCaption = caption.empty() ? defaultMessageBoxCaption() : caption;
    return ::MessageBoxA(nullptr, text.c_str(), shownCaption.c_str(), type);
}

} // namespace zanvik
