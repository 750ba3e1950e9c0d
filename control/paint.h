// Month layout and painting. Painting and hit testing share CalendarLayout,
// so both see the same cells for the same client area.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/calendar_instance.h"
#include "platform/host/host.h"
#include "platform/types.h"
#include "platform/windows/system_colors.h"

namespace qmx {

inline constexpr uint16_t kRepaintAll = 255;
inline constexpr uint16_t kRepaintContent = 2;
inline constexpr uint16_t kRepaintButtons = 4;

// The layout values, derived from ClientRect at each use and never stored.
struct CalendarLayout {
    int16_t W, H; // client width and height
    int16_t CW;   // column width, W / 9
    int16_t F1;   // weekday band and grid row height
    int16_t F2;   // title band height
    int16_t F3;   // top of the grid
};

CalendarLayout LayoutOf(const CalendarInstance &calendar);

// Grid position of a day (BeginWeek + day - 1) and the cell rectangle in pixels.
int16_t GridPosition(const CalendarInstance &calendar, int16_t day);
RECT DayCellRect(const CalendarInstance &calendar, const CalendarLayout &layout, int16_t day);

// Entry n (from 1) of a comma-separated label list; empty when there is none.
std::string_view LabelEntry(const char *list, int n);

// ClientRect, the two page-box rectangles and ClientRectTwips for a client
// area at the given pixels per inch (ComputeLayout's arithmetic).
void SetLayoutRects(CalendarInstance &calendar, const RECT &client, int pixelsPerInchX,
                    int pixelsPerInchY);

void ComputeLayout(ControlHandle control, HWND window);
void PaintCalendar(ControlHandle control, HDC dc);
void PaintDay(ControlHandle control, HDC dc, int16_t day, int16_t highlighted);
void RepaintSelection(ControlHandle control, HDC dc, int16_t show);
void RepaintCursor(ControlHandle control, HDC dc, int16_t show);
void DrawCursorFocus(ControlHandle control, HDC dc);

} // namespace qmx
