// Between the dialog manager and the standard dialog controls.
#pragma once

#include "platform/windows/windows.h"

namespace platform::dialogs_internal {

// Registers "BUTTON" and "STATIC" once.
bool RegisterControlClasses();

// A key pressed in a control of a dialog (or the dialog itself): Tab, Enter and
// Escape are the dialog's. True when it was handled.
bool DialogKeyDown(HWND window, int virtualKey);

// Whether the window is a dialog made from a template.
bool IsDialog(HWND window);

} // namespace platform::dialogs_internal
