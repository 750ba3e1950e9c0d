// What every handler of the control needs first: its instance record, asked
// for anew each time (the host may have moved it), and a device context of
// its window for the length of one step.
#pragma once

#include "control/calendar_instance.h"
#include "platform/host/host.h"
#include "platform/windows/windows.h"

namespace qmx {

inline CalendarInstance *Calendar(ControlHandle control) {
    return static_cast<CalendarInstance *>(HostInstanceData(control));
}

// Released however the step ends.
class WindowDC {
public:
    explicit WindowDC(HWND window)
        : window_(window), dc_(window != nullptr ? GetDC(window) : nullptr) {}
    ~WindowDC() {
        if (dc_ != nullptr)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC &) = delete;
    WindowDC &operator=(const WindowDC &) = delete;
    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

} // namespace qmx
