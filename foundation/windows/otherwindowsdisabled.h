#pragma once

// A modal window's rule for the others, the same on every toolkit: while it is open every other
// open window is disabled, and when it closes each one gets back exactly its earlier state (a
// window that was disabled before stays disabled). The layer's state gives the open windows.

#include "foundation/windows/window.h"

#include <utility>
#include <vector>

namespace zanvik {

template <class LayerState> class OtherWindowsDisabled final {
public:
    OtherWindowsDisabled(LayerState& state, const Window& modal) : state_(state) {
        for (const auto& window : state.windows()) {
            if (window.get() != &modal) {
                remembered_.emplace_back(window.get(), window->disabled());
                window->setDisabled(true);
            }
        }
    }
    ~OtherWindowsDisabled() { restore(); }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

    // Gives every remembered window that is still open its earlier state; once only.
    void restore() {
        for (auto& [window, wasDisabled] : remembered_) {
            if (state_.isOpen(window)) {
                window->setDisabled(wasDisabled);
            }
        }
        remembered_.clear();
    }

private:
    LayerState& state_;
    std::vector<std::pair<Window*, bool>> remembered_;
};

} // namespace zanvik
