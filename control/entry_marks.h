// Days marked as having an entry: the control's own message QMXM_SETENTRYDAYS
// (control/qmxlndr.h), its marks kept beside the instance record (whose size
// and layout the registration record fixes), and drawn by PaintDay under the
// day number.
#pragma once

#include <cstdint>

#include "control/calendar_instance.h"
#include "control/qmxlndr.h"
#include "platform/host/host.h"
#include "platform/types.h"
#include "platform/windows/messages.h"

static_assert(QMXM_SETENTRYDAYS == WM_USER + 0x0100);

namespace qmx {

// Drawn under a marked day's number: vivid on the white of the days and on the
// cursor's highlight alike.
inline constexpr COLORREF kEntryMarkColor = RGB(255, 96, 0);

LRESULT SetEntryDays(ControlHandle control, WPARAM wparam, LPARAM lparam);
bool IsEntryDay(ControlHandle control, const CalendarInstance &calendar, int day);
void ForgetEntryDays(ControlHandle control);

// The mark's rectangle in a day cell (pixels): a bar a third of the cell wide,
// two pixels high, one pixel above the cell's bottom edge.
RECT EntryMarkRect(const RECT &cell);

} // namespace qmx
