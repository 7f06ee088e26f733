#pragma once

// What the layer keeps the same way on every toolkit: the open windows in the order they were
// made, the exit routines, and whether (and with which code) the program has ended. Each
// toolkit's LayerState builds on it.

#include "foundation/windows/window.h"
#include "foundation/windows/windowlayer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zanvik {

class LayerRecords {
public:
    Window& adopt(std::unique_ptr<Window> window);
    bool isOpen(const Window* window) const;
    // The newest open window made from the definition that is not closing; null when none.
    Window* newestWindowOf(const WindowDefinition& definition) const;
    const std::vector<std::unique_ptr<Window>>& windows() const { return windows_; }

    // The routines for endProgram, in the order they were added; a routine already in the list,
    // and a null one, are not added.
    void addExitRoutine(ExitRoutine routine);
    void runExitRoutines() const;

    // Whether endProgram has run; from then on the layer starts nothing new.
    bool ended() const { return exitCode_.has_value(); }
    // Records the end with its code (negative codes count as 0); false when it had ended already.
    bool end(std::int32_t exitCode);
    // The code endProgram was given; 0 while the program runs.
    std::int32_t exitCode() const { return exitCode_.value_or(0); }

protected:
    LayerRecords() = default;
    ~LayerRecords() = default;
    LayerRecords(const LayerRecords&) = delete;
    LayerRecords& operator=(const LayerRecords&) = delete;

    // The toolkit's LayerState destroys and removes the windows it closes.
    std::vector<std::unique_ptr<Window>> windows_;

private:
    std::vector<ExitRoutine> exitRoutines_;
    std::optional<std::int32_t> exitCode_;
};

} // namespace zanvik
