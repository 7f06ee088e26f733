#pragma once

// What a window or a control is to the toolkit underneath the layer: a QWidget on Linux, a
// window handle (HWND) on Windows. The handlers of the program never look inside it; the layer's
// own files and the desktop services of the same toolkit do.

#if defined(_WIN32)
struct HWND__;
#else
#include <QPointer>
class QWidget;
#endif

namespace zanvik {

#if defined(_WIN32)
using NativeWidget = HWND__*;
// A remembered widget that may be destroyed meanwhile; the layer checks it before use.
using NativeWidgetGuard = HWND__*;
#else
using NativeWidget = QWidget*;
// A remembered widget that turns null when the widget is destroyed.
using NativeWidgetGuard = QPointer<QWidget>;
#endif

} // namespace zanvik
