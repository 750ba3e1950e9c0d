// The control procedure. Until its message handling is built every message
// takes the host's default handling.
#include "control/control_model.h"

LRESULT CALENDARCTLPROC(ControlHandle control, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return HostDefaultProcedure(control, window, message, wparam, lparam);
}
