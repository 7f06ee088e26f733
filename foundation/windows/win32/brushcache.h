#pragma once

// Solid brushes by colour, made once and kept for the process: the answers to the colour
// questions of edit and list boxes must stay valid after the answer.

#include "foundation/windows/win32/win32api.h"

#include <unordered_map>

namespace zanvik::win32 {

class BrushCache final {
public:
    BrushCache() = default;
    ~BrushCache();
    BrushCache(const BrushCache&) = delete;
    BrushCache& operator=(const BrushCache&) = delete;

    // Valid until the cache goes.
    HBRUSH brush(COLORREF colour);

private:
    std::unordered_map<COLORREF, HBRUSH> brushes_;
};

} // namespace zanvik::win32
