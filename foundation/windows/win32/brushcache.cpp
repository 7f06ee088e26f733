/*
 * Keeps one solid GDI brush per colour, made on first request and deleted with the cache.
 */
#include "foundation/windows/win32/brushcache.h"

namespace zanvik::win32 {

BrushCache::~BrushCache() {
    for (const auto& [colour, brush] : brushes_) {
        DeleteObject(brush);
    }
}

HBRUSH BrushCache::brush(COLORREF colour) {
    if (auto it = brushes_.find(colour); it != brushes_.end()) {
        return it->second;
    }
    HBRUSH made = CreateSolidBrush(colour);
    // On failure the stock white brush is returned but not stored, so the destructor never deletes
    // it and a later request tries again.
    if (made == nullptr) {
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); // a stock object, never kept
    }
    brushes_.emplace(colour, made);
    return made;
}

} // namespace zanvik::win32
