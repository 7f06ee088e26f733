#pragma once

#include <string>

namespace zanvik::testing {

// Names each test of a parameterised table after its row's `name`: the last argument of
// INSTANTIATE_TEST_SUITE_P. Defined here rather than as a lambda inside the macro, whose own
// parameter such a lambda's would shadow.
inline constexpr auto rowName = [](const auto& info) { return std::string(info.param.name); };

// A test name made of any text: each character that is not an ASCII letter or digit becomes
// "_", as test names must be.
inline std::string testNameFrom(std::string text) {
    for (char& c : text) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        c = letterOrDigit ? c : '_';
    }
    return text;
}

} // namespace zanvik::testing
