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

// The window a dialog opened now belongs to: the active window, else the
// window last active that is still shown; null when there is none.
PLATFORM_API QWidget *DialogOwner();
// Makes a top-level widget not shown yet a dialog of owner's window (of
// DialogOwner() when owner is null): the window system keeps it above that
// window and places it by it (WM_TRANSIENT_FOR and the dialog type on X11,
// the parent of the toplevel on Wayland). Nothing when there is no owner.
PLATFORM_API void MakeDialogOf(QWidget *dialog, QWidget *owner = nullptr);

} // namespace platform
