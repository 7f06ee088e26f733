#pragma once

// The faces the windows name that a system may lack (Wine has none of them; a Western Windows
// lacks the Chinese ones), each with the installed faces to try instead, in order. The faces
// are UTF-8, as in the definitions.

#include <span>
#include <string_view>

namespace zanvik::win32 {

// The substitutes of a face, in the order to try them; empty for a face without any.
std::span<const std::string_view> fontSubstitutes(std::string_view face);

} // namespace zanvik::win32
