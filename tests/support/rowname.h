#pragma once

#include <string>

namespace zanvik::testing {

// Names each test of a parameterised table after its row's `name`: the last argument of
// INSTANTIATE_TEST_SUITE_P. Defined here rather than as a lambda inside the macro, whose own
// parameter such a lambda's would shadow.
inline constexpr auto rowName = [](const auto& info) { return std::string(info.param.name); };

} // namespace zanvik::testing
