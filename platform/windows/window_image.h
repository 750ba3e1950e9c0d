// Inside the platform (and its tests and tools) only: a window's retained backing
// image, the size of its client area.
#pragma once

#include "platform/types.h"

class QImage;
class QWidget;

namespace platform {

// Null for a window that does not exist.
PLATFORM_API QImage *WindowBackingImage(HWND window);
// The Qt widget that shows the window (for sending it real Qt events in tests).
PLATFORM_API QWidget *WindowWidget(HWND window);
// The window a widget shows, or null.
PLATFORM_API HWND WindowFromWidget(const QWidget *widget);

} // namespace platform
