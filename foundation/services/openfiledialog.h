#pragma once

#include "foundation/values/text.h"

#include <cstdint>

namespace zanvik {

// The settings of one open-file dialog control. The window that owns the control keeps it while
// the window exists, so the dialog remembers the last file chosen with it.
struct OpenFileDialog {
    Text title;    // the dialog's title; empty gives the toolkit's default
    Text filter;   // pairs of description and pattern separated by "|": "图片(*.jpg)|*.jpg"
    Text fileName; // the last chosen full path, offered as the initial file; empty at first
};

// Shows the toolkit's open-file dialog with the first filter selected and the last chosen path
// (if any) as the initial file. Nothing is checked: a name that does not exist may be chosen.
// On OK, stores the full path in dialog.fileName and gives true. On Cancel, and when the chosen
// path cannot be written in GBK, gives false and leaves fileName unchanged.
bool chooseOpenFile(OpenFileDialog& dialog);

// What came of showing the dialog.
enum class OpenFileChoice : std::uint8_t {
    Chosen,     // a file was confirmed; its path is in dialog.fileName
    Cancelled,  // the user cancelled
    Unspellable // a file was confirmed whose path GBK cannot write; fileName is unchanged
};

// As chooseOpenFile, but tells a cancelled dialog from a confirmed file that cannot be named
// in GBK, which a caller must not mistake for the last chosen one.
OpenFileChoice chooseOpenFileChoice(OpenFileDialog& dialog);

} // namespace zanvik
