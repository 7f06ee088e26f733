/*
 * Keeps the current WindowLayer pointer in an atomic, so any thread can read it without a lock.
 */
#include "foundation/windows/win32/currentlayer.h"

#include <atomic>

namespace zanvik::win32 {
namespace {

std::atomic<WindowLayer*> theLayer{nullptr};

} // namespace

void setCurrentLayer(WindowLayer* layer) {
    theLayer.store(layer);
}

WindowLayer* currentLayer() {
    return theLayer.load();
}

} // namespace zanvik::win32
