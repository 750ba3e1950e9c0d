// Stand-in for painting and the drawing primitives while they are being
// built: the layout values are computed in full (hit testing depends on
// them), every drawing operation draws nothing.
#include "control/drawing.h"
#include "control/paint.h"

#include "platform/windows.h"

namespace qmx {

// Supplies the geometry and state changes of month painting without putting anything on the
// screen. ComputeLayout stores the client area and button boxes in the calendar record, and
// LayoutOf and DayCellRect derive bands and cells from it, so positions can still be matched to
// days. The paint entry points update only the repaint and selection fields that later calls may
// read. It defines the same functions as control/paint.cpp, so a program can link only one of the
// two.
CalendarLayout LayoutOf(const CalendarInstance &calendar) {
    CalendarLayout layout{};
    layout.W = static_cast<int16_t>(calendar.ClientRect.right - calendar.ClientRect.left);
    layout.H = static_cast<int16_t>(calendar.ClientRect.bottom - calendar.ClientRect.top);
    layout.CW = static_cast<int16_t>(layout.W / 9);
    // Double-precision products, truncated toward zero.
    layout.F1 = static_cast<int16_t>(0.1 * layout.H);
    layout.F2 = static_cast<int16_t>(0.2 * layout.H);
    layout.F3 = static_cast<int16_t>(0.3 * layout.H);
    return layout;
}

int16_t GridPosition(const CalendarInstance &calendar, int16_t day) {
    return static_cast<int16_t>(calendar.BeginWeek + day - 1);
}

// With BeginWeek 6, day 31 has position 36, which is row 5, column 1: the sixth and last row a
// month can need.
RECT DayCellRect(const CalendarInstance &calendar, const CalendarLayout &layout, int16_t day) {
    const int position = GridPosition(calendar, day);
    const int row = position / 7, column = position % 7;
    return RECT{static_cast<int16_t>(layout.CW * (column + 1)),
                static_cast<int16_t>(layout.F3 + row * layout.F1),
                static_cast<int16_t>(layout.CW * (column + 2)),
                static_cast<int16_t>(layout.F3 + (row + 1) * layout.F1)};
}

// A set top bit marks a system color, with its index in the low 16 bits: 0x8000000F asks for index
// 15. Other values are plain colors, cut to their low 24 bits.
COLORREF ResolveColor(uint32_t value) {
    if ((value & 0x80000000u) != 0)
        return GetSysColor(static_cast<int>(value & 0xFFFF));
    return value & 0x00FFFFFF;
}

// Needs no window, since no resolution is read; ClientRectTwips is left unchanged.
void ComputeLayout(ControlHandle control, HWND) {
    auto *calendar = static_cast<CalendarInstance *>(HostInstanceData(control));
    if (calendar == nullptr)
        return;
    RECT client{};
    HostClientRect(control, &client);
    calendar->ClientRect = client;
    const int16_t R = client.right, B = client.bottom;
    // The 21 is a 20-pixel button plus a one-pixel margin. A bottom of 209 gives a box from 188 to
    // 208.
    calendar->PrevBoxRect = RECT{1, static_cast<int16_t>(B - 21), 21, static_cast<int16_t>(B - 1)};
    calendar->NextBoxRect = RECT{static_cast<int16_t>(R - 21), static_cast<int16_t>(B - 21),
                                 static_cast<int16_t>(R - 1), static_cast<int16_t>(B - 1)};
}

// Leaves the record as a finished paint would, so a pending full repaint does not stay set.
void PaintCalendar(ControlHandle control, HDC) {
    if (auto *calendar = static_cast<CalendarInstance *>(HostInstanceData(control))) {
        calendar->FullRepaintPending = 0;
        calendar->RepaintScope = kRepaintAll;
    }
}
void PaintDay(ControlHandle, HDC, int16_t, int16_t) {}
void RepaintSelection(ControlHandle control, HDC, int16_t) {
    // The drawn end follows the selection end whatever the show argument is, which keeps the
    // bookkeeping the same as when ranges are really painted.
    if (auto *calendar = static_cast<CalendarInstance *>(HostInstanceData(control)))
        calendar->SelectDrawnEnd = calendar->SelectEnd;
}
void RepaintCursor(ControlHandle, HDC, int16_t) {}
void DrawCursorFocus(ControlHandle, HDC) {}

void SetTwipsMapping(HDC) {}
void FillSolid(HDC, const RECT &, COLORREF) {}
void DrawLine(HDC, POINT, POINT, int16_t, int16_t, COLORREF) {}
void DrawLabel(HDC, const char *, int16_t, const RECT &, UINT, COLORREF) {}
void DrawPageButton(HDC, const RECT &, PageArrow, bool, COLORREF) {}
// Null means no font was made, so a caller has nothing to select or delete.
HFONT CreateMonthFont(ControlHandle) {
    return nullptr;
}
HFONT CreateWeekFont(ControlHandle) {
    return nullptr;
}
HFONT CreateDayFont(ControlHandle) {
    return nullptr;
}

} // namespace qmx
