// Days marked as having an entry: the control's own message, kept beside the
// instance record (whose size and layout the registration record fixes), and
// drawn by PaintDay under the day number.
//
//   QMXM_SETENTRYDAYS  wparam = year * 100 + month the days belong to (0 clears),
//                      lparam = bit d - 1 set for each day d marked.
//   Returns 1 when taken, 0 for a month outside 1..12 or a year outside the
//   control's range. Marks show only while the control shows that month, so
//   a control paging by itself never shows another month's marks.
#pragma once

#include <cstdint>

#include "control/calendar_instance.h"
#include "platform/host/host.h"
#include "platform/types.h"
#include "platform/windows/messages.h"

inline constexpr UINT QMXM_SETENTRYDAYS = WM_USER + 0x0100;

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
