// The control's window. Until windows exist a control lives without one:
// property messages reach its procedure directly.
#include "platform/host_runtime_private.h"


namespace platform {

// Without a window the procedure still sees its creation and destruction.
bool CreateControlWindow(HostedControl &hosted, HWND) {
    SendControlMessage(hosted.Handle, 0x81, 0, 0); // WM_NCCREATE
    return true;
}

void DestroyControlWindow(HostedControl &hosted) {
    SendControlMessage(hosted.Handle, 0x82, 0, 0); // WM_NCDESTROY
}

LRESULT DefaultWindowMessage(ControlHandle, HWND, UINT, WPARAM, LPARAM) { return 0; }

void ControlClientRect(const HostedControl &, RECT &rect) { rect = RECT{0, 0, 0, 0}; }

void InvalidateControl(const HostedControl &, const RECT *, BOOL) {}

intptr_t RunModalDialog(HINSTANCE, const char *, DLGPROC, LPARAM) { return -1; }

void StandardPropertyChanged(HostedControl &, int) {}

int32_t StandardPropertyDefault(const HostedControl &, int code) {
    return code == HOST_PROPERTY_VISIBLE ? -1 : 0;
}

} // namespace platform
