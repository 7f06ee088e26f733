/*
 * Captures the native window behind a control handle as a BMP file, empty on failure.
 */
#include "foundation/services/windowcapture.h"

#include "foundation/services/win32/nativecapture.h"

namespace zanvik {

ByteBuffer captureWindowImage(ControlHandle control) {
    return services::captureNativeWindow(widgetFromHandle(control));
}

} // namespace zanvik
