/*
 * Keeps the window and exit records that are the same on every toolkit. The windows vector owns
 * each Window through a unique_ptr, in the order they were adopted, and every lookup compares raw
 * pointers against it. Exit routines are kept without duplicates and run in the order they were
 * added. The optional exit code also serves as the ended flag.
 */
#include "foundation/windows/layerrecords.h"

#include <algorithm>

namespace zanvik {

// The returned reference stays valid while the vector grows, because the vector moves only the
// unique_ptr and not the Window it points to.
Window& LayerRecords::adopt(std::unique_ptr<Window> window) {
    windows_.push_back(std::move(window));
    return *windows_.back();
}

bool LayerRecords::isOpen(const Window* window) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [window](const auto& open) { return open.get() == window; });
}

Window* LayerRecords::newestWindowOf(const WindowDefinition& definition) const {
    // Walks from the back so the newest match wins; a closing window is skipped even though it
    // stays in the list until it is destroyed.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (&(*it)->definition() == &definition && !(*it)->closing()) {
            return it->get();
        }
    }
    return nullptr;
}

void LayerRecords::addExitRoutine(ExitRoutine routine) {
    if (routine != nullptr &&
        std::find(exitRoutines_.begin(), exitRoutines_.end(), routine) == exitRoutines_.end()) {
        exitRoutines_.push_back(routine);
    }
}

void LayerRecords::runExitRoutines() const {
    for (ExitRoutine routine : exitRoutines_) {
        routine();
    }
}

bool LayerRecords::end(std::int32_t exitCode) {
    if (ended()) {
        return false;
    }
    // end(-3) records 0. Nothing here clears exitCode_, so once set, ended() stays true.
    exitCode_ = std::max(exitCode, 0);
    return true;
}

} // namespace zanvik
