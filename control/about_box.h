// The about box of design time: the popup that the host shows as the editor of
// "(About)", and the box it runs.
#pragma once

#include "control/library.h"
#include "platform/windows/windows.h"

namespace qmx {

// The new popup, or null when one is open already.
HWND CreateAboutPopup();

} // namespace qmx

extern "C" {
QMX_EXPORT intptr_t COPYRIGHTDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
}
