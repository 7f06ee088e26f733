#pragma once

#include "foundation/values/text.h"

#include <QString>

namespace zanvik {

// The toolkit's filter list for a filter text: trailing white space removed, then each
// "description|pattern" pair becomes "description (pattern)", pairs joined by ";;". A
// description that ends with its own pattern in parentheses ("jpg图像文件(*.jpg)|*.jpg") is taken
// as it stands, so the dialog does not show the pattern twice. A pair without a pattern is
// dropped; the empty text gives the empty string (every file).
QString qtFilterFromFilterText(const Text& filter);

} // namespace zanvik
