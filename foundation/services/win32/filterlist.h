#pragma once

#include "foundation/values/text.h"

#include <string>

namespace zanvik::services {

// The open-file dialog's filter list as the system's dialog takes it, from a filter text of
// description and pattern pairs separated by "|" ("jpg图像文件(*.jpg)|*.jpg"): trailing white
// space removed, "||" added unless the text ends with it already, then every "|" becomes a zero
// byte, so that the list ends with two of them. Only a "|" that is a character of its own
// counts: the second byte of a two-byte GBK character may be 0x7C, the byte of "|", and stays
// as it is. The empty text gives the empty string (no filter: every file).
std::string systemFilterList(const Text& filter);

} // namespace zanvik::services
