#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zanvik::testing {

// The bytes of a text as the server's byte-taking functions want them: a view, valid while the
// text is. The one byte-view helper of the tests.
inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace zanvik::testing
