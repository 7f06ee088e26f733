#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zanvik::testing {

// Sets (or, with a null value, unsets) environment variables for its lifetime and restores each
// one as it was (set to its old value, or unset) when it ends. The one environment override of
// the tests: nothing else calls setenv.
class EnvironmentOverride final {
public:
    EnvironmentOverride(std::initializer_list<std::pair<const char*, const char*>> values);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace zanvik::testing
