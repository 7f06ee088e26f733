#pragma once

// The process's one WindowLayer as other threads may look for it: set by the layer's constructor,
// cleared by its destructor.

namespace zanvik {
class WindowLayer;
}

namespace zanvik::win32 {

void setCurrentLayer(WindowLayer* layer);
// Null when no layer exists. Any thread.
WindowLayer* currentLayer();

} // namespace zanvik::win32
