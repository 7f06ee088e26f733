#include "tests/support/environmentoverride.h"

#include <cstdlib>

namespace zanvik::testing {
namespace {

void put(const std::string& name, const char* value) {
    if (value != nullptr) {
        ::setenv(name.c_str(), value, 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

} // namespace

EnvironmentOverride::EnvironmentOverride(
    std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        put(name, value);
    }
}

EnvironmentOverride::~EnvironmentOverride() {
    // In reverse, so that a name given twice ends as it was before the first.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        put(it->first, it->second ? it->second->c_str() : nullptr);
    }
}

} // namespace zanvik::testing
