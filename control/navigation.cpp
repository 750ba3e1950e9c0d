// Cursor, selection and navigation. Every handler asks the host for the
// instance record again after anything that can move it: a new string (the
// cursor text), a raised event (the program's handler may assign properties
// or destroy the control) and the focus change.
#include "control/navigation.h"

#include <cstdio>

#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "control/calendar_instance.h"
#include "control/control_access.h"
#include "control/control_model.h"
#include "control/control_procedure.h"
#include "control/drawing.h"
#include "control/paint.h"
#include "control/special_days.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace qmx {
namespace {

constexpr int16_t kHitDayLowerLeft = 23;
constexpr int16_t kHitDayUpperRight = 24;
constexpr int16_t kHitDayLowerRight = 25;
// A day's quarter code does not survive this mask: 25 is kept as 9. A comparison with LastHitCode
// can therefore match just codes below 16.
constexpr uint8_t kHitCodeMask = 0x0F;

bool IsDayCode(int code) {
    // Relies on the four quarter codes being consecutive, with the upper left one lowest.
    return code >= kHitDayUpperLeft && code <= kHitDayLowerRight;
}

// LastHit keeps the hit code modulo 16 beside the Dragged bit.
int LastHitCode(const CalendarInstance &calendar) {
    return calendar.LastHit & kHitCodeMask;
}
bool IsDragged(const CalendarInstance &calendar) {
    return (calendar.LastHit & kDragged) != 0;
}
void SetLastHit(CalendarInstance &calendar, int code) {
    // The Dragged bit is carried over, so recording a new position does not turn a drag back into
    // a click.
    calendar.LastHit = static_cast<uint8_t>((calendar.LastHit & kDragged) | (code & kHitCodeMask));
}

bool CursorInMonthShown(const CalendarInstance &calendar) {
    return calendar.CursorYear == calendar.Year && calendar.CursorMonth == calendar.Month;
}

// Year first, then month.
int MonthKey(int year, int month) {
    // Consecutive months get consecutive keys across a year's end: 2023/12 gives 24288 and 2024/1
    // gives 24289. Two months can so be compared with one test.
    return year * 12 + month;
}

// Counts the right and bottom edges as inside, unlike PtInRect.
bool InsideInclusive(const RECT &rect, int x, int y) {
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

// Days the cursor moves for an arrow key. 0 means the key is no arrow, which OnKeyDown uses to
// refuse it.
int16_t Step(WPARAM key) {
    switch (key) {
    case VK_LEFT:
        return -1;
    case VK_UP:
        return -7;
    case VK_RIGHT:
        return 1;
    case VK_DOWN:
        return 7;
    default:
        return 0;
    }
}

// A keyboard selection from the cursor day, as Shift going down starts it.
void StartKeySelection(CalendarInstance &calendar) {
    calendar.RangeStartYear = calendar.CursorYear;
    calendar.RangeStartMonth = calendar.CursorMonth;
    calendar.RangeStartDay = calendar.CursorDay;
    calendar.SelectEnd = calendar.CursorDay;
    calendar.SelectAnchor = calendar.CursorDay;
    // Days count from 1, so 0 says that no part of this range is on the screen yet.
    calendar.SelectDrawnEnd = 0;
    calendar.KeySelectMoved = kKeySelectStarted;
}

// What KeySelectMoved records for each arrow.
uint16_t MoveMark(WPARAM key) {
    switch (key) {
    case VK_LEFT:
        return 3;
    case VK_UP:
        return 1;
    case VK_RIGHT:
        return 4;
    // Stands for the down arrow: OnKeyDown gets here after Step has ruled out keys that are not
    // arrows.
    default:
        return 2;
    }
}

void DrawButton(ControlHandle control, HDC dc, int button, bool pressed) {
    const CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    // Copies: the packed record's rectangles are not aligned.
    const RECT prev = calendar->PrevBoxRect, next = calendar->NextBoxRect;
    if (button == kHitPrevButton)
        DrawPageButton(dc, prev, PageArrow::Left, pressed, ResolveColor(calendar->BackColor));
    else
        DrawPageButton(dc, next, PageArrow::Right, pressed, ResolveColor(calendar->BackColor));
}

void StopAutoPage(CalendarInstance &calendar, HWND window) {
    // The flag pairs with SetTimer in AutoPage, so that the timer is killed just when it is
    // running.
    if (calendar.AutoPageTimerOn != 0) {
        KillTimer(window, kAutoPageTimerId);
        calendar.AutoPageTimerOn = 0;
    }
}

} // namespace

// Besides the code it returns, this writes the day under the point to SelectEnd, and the mouse
// handlers read it from there. For the buttons, the bands above and below the grid and a miss,
// SelectEnd keeps its old value.
int16_t HitTest(ControlHandle control, int16_t x, int16_t y) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return kHitNothing;
    const CalendarLayout layout = LayoutOf(*calendar);
    const int CW = layout.CW, F1 = layout.F1, F2 = layout.F2, F3 = layout.F3;

    const RECT prev = calendar->PrevBoxRect, next = calendar->NextBoxRect;
    // Bit 0 of PageBox enables the previous button and bit 1 the next one; a button that is off
    // falls through to the areas behind it. Both come before the band above the grid, which would
    // otherwise claim points inside them.
    if ((calendar->PageBox & 1) != 0 && InsideInclusive(prev, x, y))
        return kHitPrevButton;
    if ((calendar->PageBox & 2) != 0 && InsideInclusive(next, x, y))
        return kHitNextButton;
    if (y < F2 + F1)
        return kHitAboveGrid;
    if (y > F3 + 6 * F1)
        return kHitBelowGrid;

    // Inside the side margins, each CW wide; points in the margins go on to the week rows below.
    if (F3 < y && y < F3 + 6 * F1 && CW < x && x < calendar->ClientRect.right - CW) {
        for (int16_t day = 1; day <= calendar->MDays; ++day) {
            const RECT cell = DayCellRect(*calendar, layout, day);
            // The left and top edges are outside and the right and bottom ones inside, so a point
            // on an edge shared by two cells belongs to one of them.
            if (cell.left < x && x <= cell.right && cell.top < y && y <= cell.bottom) {
                calendar->SelectEnd = day;
                // The middle line counts as left, and likewise as upper: with CW 30, an x up to 15
                // past the cell's left edge is in the left half.
                const bool left = x <= cell.left + CW / 2;
                const bool upper = y <= cell.top + F1 / 2;
                if (left)
                    return upper ? kHitDayUpperLeft : kHitDayLowerLeft;
                return upper ? kHitDayUpperRight : kHitDayLowerRight;
            }
        }
        // An empty cell of the first row stands for day 1, of the last two
        // rows for the month's last day.
        if (y < F3 + F1) {
            calendar->SelectEnd = 1;
            return kHitRowDay;
        }
        if (y > F3 + 4 * F1) {
            calendar->SelectEnd = calendar->MDays;
            return kHitRowDay;
        }
    }

    // The margins stand for the first (left) or last (right) day of their week row.
    for (int row = 0; row < 6; ++row) {
        if (F3 + row * F1 < y && y <= F3 + (row + 1) * F1) {
            // With BeginWeek 3, row 0 gives -2 on the left, raised to 1 below, and 4 on the right;
            // row 1 gives 5 and 11. In a month of 31 days row 5 gives 33 on the left, lowered to
            // 31.
            int day =
                x <= CW ? 7 * row - calendar->BeginWeek + 1 : 7 * (row + 1) - calendar->BeginWeek;
            if (day > calendar->MDays)
                day = calendar->MDays;
            if (day < 1)
                day = 1;
            calendar->SelectEnd = static_cast<int16_t>(day);
            return kHitRowDay;
        }
    }
    return kHitNothing;
}

// Moves the month shown by one and paints it. Returns 0 with nothing changed at either end of the
// year range. The cursor date is left alone, so afterwards the cursor may lie in a month that is
// not shown.
int16_t PageMonth(ControlHandle control, HDC dc, PageDirection direction) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return 0;
    if (direction == PageDirection::Backward) {
        if (calendar->Month > 1) {
            --calendar->Month;
        } else if (calendar->Year > kFirstYear) {
            --calendar->Year;
            calendar->Month = 12;
        } else {
            return 0;
        }
    } else {
        if (calendar->Month < 12) {
            ++calendar->Month;
        } else if (calendar->Year < kLastYear) {
            ++calendar->Year;
            calendar->Month = 1;
        } else {
            return 0;
        }
    }
    // Has to run before the painting; ExtendKeySelection and AutoPage also read MDays right after
    // this call as the length of the new month.
    RecomputeMonth(control);
    PaintCalendar(control, dc);
    return 1;
}

// Sets the cursor date and everything derived from it: the text, the weekday and the two day
// flags. A part given as 0 keeps its value, so a call with three zeros brings these up to date
// after the cursor fields were written directly.
void SetCursorDate(ControlHandle control, int16_t year, int16_t month, int16_t day) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    if (year != 0)
        calendar->CursorYear = year;
    if (month != 0)
        calendar->CursorMonth = month;
    if (day != 0)
        calendar->CursorDay = day;

    // Large enough for three 16-bit numbers at their widest, six characters each, with two slashes
    // and the terminator: 21 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "%d/%d/%d", calendar->CursorYear, calendar->CursorMonth,
                  calendar->CursorDay);
    const HostString old = calendar->CursorPos;
    // Emptied before the string is freed, so that the record does not name a dead string while the
    // new one is being created.
    calendar->CursorPos = 0;
    if (old != 0)
        HostFreeString(old);
    const HostString created = HostCreateString(HIWORD(control), text);
    calendar = Calendar(control); // the new string moved the record
    if (calendar == nullptr)
        return;
    calendar->CursorPos = created;

    // Any parts the CursorPos check let through are only computed with, never
    // used as an index, so a month 13 or a day 40 describes a date all the same.
    int weekday = 0; // 0..6, 0 = Sunday
    calendar->IsHoliday = IsPublicHoliday(calendar->CursorYear, calendar->CursorMonth,
                                          calendar->CursorDay, weekday) != 0
                              ? 1
                              : 0;
    // weekday is filled in by IsPublicHoliday above, so this has to follow that call. Sunday, 0,
    // becomes 1 and Saturday becomes 7.
    calendar->Week = static_cast<int16_t>(weekday + 1);
    // Gets the control and no date, so the cursor fields of the record must be complete by now.
    calendar->IsSpecialDay = CursorMatchesRule(control) != 0 ? 1 : 0;
}

void RaiseMoveCursor(ControlHandle control) {
    HostRaiseEvent(control, kEventMoveCursor, nullptr);
}

void RaisePageEvent(ControlHandle control, PageDirection direction) {
    HostRaiseEvent(
        control, direction == PageDirection::Backward ? kEventPrevMonth : kEventNextMonth, nullptr);
}

void RaiseClickDay(ControlHandle control) {
    const CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    // The event gets the address of a local copy, which stays valid even if the program's handler
    // moves the record or destroys the control.
    int16_t day = calendar->CursorDay;
    int16_t *arguments[] = {&day};
    HostRaiseEvent(control, kEventClickDay, arguments);
}

void RaiseSelectDays(ControlHandle control) {
    const CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    int16_t startYear = calendar->RangeStartYear, startMonth = calendar->RangeStartMonth,
            startDay = calendar->RangeStartDay;
    int16_t endYear = calendar->RangeEndYear, endMonth = calendar->RangeEndMonth,
            endDay = calendar->RangeEndDay;
    // Last argument first.
    int16_t *arguments[] = {&endDay, &endMonth, &endYear, &startDay, &startMonth, &startYear};
    HostRaiseEvent(control, kEventSelectDays, arguments);
    // The handler of the first event may have destroyed the control; the second is raised just
    // when the record is still there.
    if (Calendar(control) != nullptr)
        RaiseMoveCursor(control);
}

// Starts a press. OnPointerMove and OnButtonUp work from what is stored here: PressedItem says
// what was pressed, and RangeStart and SelectAnchor say where a range would begin.
void OnButtonDown(ControlHandle control, HWND window, int16_t x, int16_t y) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    calendar->PressedItem = 0;
    calendar->LastHit = 0; // the Dragged bit with it
    if (calendar->HasFocus == 0 && window != nullptr) {
        SetFocus(window);
        calendar = Calendar(control);
        if (calendar == nullptr)
            return;
    }
    WindowDC dc(window);
    // A finished range comes off the screen before HitTest below overwrites SelectEnd.
    if (calendar->SelectShown == 1) {
        RepaintSelection(control, dc, 0);
        Calendar(control)->SelectShown = 0;
        RepaintCursor(control, dc, 1);
    }
    const int16_t code = HitTest(control, x, y);
    calendar = Calendar(control);
    if (code == kHitPrevButton || code == kHitNextButton) {
        calendar->PressedItem = static_cast<uint8_t>(code);
        DrawButton(control, dc, code, true);
    } else if (IsDayCode(code)) {
        // The cursor is taken off its old day for the length of the press; OnButtonUp draws it
        // again. A press on an empty cell or a margin gives kHitRowDay, which is no day code, so
        // PressedItem stays 0 and moving the pointer then does nothing.
        RepaintCursor(control, dc, 0);
        calendar = Calendar(control);
        calendar->PressedItem = static_cast<uint8_t>(code);
        calendar->RangeStartYear = calendar->Year;
        calendar->RangeStartMonth = calendar->Month;
        // SelectEnd is the day HitTest has just found under the pointer.
        calendar->RangeStartDay = calendar->SelectEnd;
        calendar->SelectAnchor = calendar->SelectEnd;
        calendar->SelectDrawnEnd = 0;
    }
    SetLastHit(*Calendar(control), code);
}

// Follows the pointer while something is pressed. A pressed button is drawn up or down as the
// pointer leaves or enters it; a pressed day turns into a range that grows with the pointer and
// pages when it leaves the grid above or below.
void OnPointerMove(ControlHandle control, HWND window, int16_t x, int16_t y) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr || calendar->PressedItem == 0)
        return;
    const int16_t code = HitTest(control, x, y);
    const int pressed = calendar->PressedItem;
    const int lastHit = LastHitCode(*calendar);

    if (pressed == kHitPrevButton || pressed == kHitNextButton) {
        // The button is redrawn just when the pointer crosses its edge, not on each move.
        if (code != lastHit) {
            if (lastHit == pressed) {
                WindowDC dc(window);
                DrawButton(control, dc, pressed, false);
            } else if (code == pressed) {
                WindowDC dc(window);
                DrawButton(control, dc, pressed, true);
            }
        }
    } else if (IsDayCode(pressed)) {
        // Still inside the quarter it was pressed in. The same quarter of
        // another day is not: a pointer can reach it in one move.
        if (code == pressed && calendar->SelectEnd == calendar->SelectAnchor &&
            !IsDragged(*calendar)) {
            SetLastHit(*calendar, code);
            return;
        }
        // Once set, the bit lasts until the release or the next press clears LastHit, so going
        // back to the first day does not make a click of it.
        calendar->LastHit |= kDragged;
        // Without range selection the drag is recorded but nothing is drawn; OnButtonUp then
        // reports no click.
        if (calendar->SelectDays == 0) {
            SetLastHit(*calendar, code);
            return;
        }
        WindowDC dc(window);
        if (code == kHitRowDay || IsDayCode(code)) {
            // Drawn whenever the end differs from the range on screen, also on
            // the day the cursor stood on at the press: the range the release
            // reports is then the range shown.
            if (calendar->SelectEnd != calendar->SelectDrawnEnd) {
                RepaintSelection(control, dc, 1);
                calendar = Calendar(control);
                // The cursor goes along with the moving end of the range. The call creates a new
                // string, so the record is fetched again before it is used below.
                SetCursorDate(control, calendar->Year, calendar->Month, calendar->SelectEnd);
                DrawCursorFocus(control, dc);
                calendar = Calendar(control);
                if (calendar == nullptr)
                    return;
            }
            // Back over the grid, the pointer chooses the end of the range itself and the timed
            // paging stops.
            StopAutoPage(*calendar, window);
        }
        // Pages once on entering the band. While the pointer stays there the last code equals the
        // new one, and further moves do not page.
        if (code == kHitAboveGrid && lastHit != kHitAboveGrid)
            AutoPage(control, window, dc, PageDirection::Backward);
        else if (code == kHitBelowGrid && lastHit != kHitBelowGrid)
            AutoPage(control, window, dc, PageDirection::Forward);
    }
    if ((calendar = Calendar(control)) != nullptr)
        SetLastHit(*calendar, code);
}

// Pages during a drag and selects the part of the range that lies in the new month. At the end of
// the year range it returns at once, leaving the selection and a running timer as they are.
void AutoPage(ControlHandle control, HWND window, HDC dc, PageDirection direction) {
    if (PageMonth(control, dc, direction) == 0)
        return;
    CalendarInstance *calendar = Calendar(control);
    // For a range begun on 10 May 2024: paging on to June selects 1 to 30, going back to May
    // selects from 10 to 1, and going on back to April selects from 30 to 1. The anchor is the end
    // nearer to the start of the range.
    const int shown = MonthKey(calendar->Year, calendar->Month);
    const int start = MonthKey(calendar->RangeStartYear, calendar->RangeStartMonth);
    if (shown == start) {
        calendar->SelectAnchor = calendar->RangeStartDay;
        calendar->SelectEnd = direction == PageDirection::Backward ? int16_t{1} : calendar->MDays;
    } else if (shown > start) {
        calendar->SelectAnchor = 1;
        calendar->SelectEnd = calendar->MDays;
    } else {
        calendar->SelectAnchor = calendar->MDays;
        calendar->SelectEnd = 1;
    }
    // The page was painted anew, so none of the range is on it yet.
    calendar->SelectDrawnEnd = 0;
    RepaintSelection(control, dc, 1);
    calendar = Calendar(control);
    SetCursorDate(control, calendar->Year, calendar->Month, calendar->SelectEnd);
    DrawCursorFocus(control, dc);
    calendar = Calendar(control);
    // One timer serves the whole stay outside the grid; later calls find the flag set and do not
    // start another.
    if (calendar != nullptr && calendar->AutoPageTimerOn == 0) {
        SetTimer(window, kAutoPageTimerId, kAutoPageInterval, nullptr);
        calendar->AutoPageTimerOn = 1;
    }
}

// Ends a press as one of four things: a page turn, a click, a drag without range selection or a
// finished range. Events are raised after the state they report has been stored, and the record is
// checked after them.
void OnButtonUp(ControlHandle control, HWND window, int16_t x, int16_t y) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    // A release above or below the grid leaves SelectEnd as AutoPage set it, so the range ends on
    // the day last shown as its end.
    const int16_t code = HitTest(control, x, y);
    const int pressed = calendar->PressedItem;
    WindowDC dc(window);

    if (pressed == kHitPrevButton || pressed == kHitNextButton) {
        const PageDirection direction =
            pressed == kHitPrevButton ? PageDirection::Backward : PageDirection::Forward;
        // A release away from the button does nothing more: OnPointerMove has already drawn it up.
        if (code == pressed) {
            if (PageMonth(control, dc, direction) == 1) {
                RaisePageEvent(control, direction);
                if (Calendar(control) != nullptr)
                    RepaintCursor(control, dc, 1);
            } else {
                // At the end of the year range nothing was repainted, so the button has to be
                // drawn up here.
                DrawButton(control, dc, pressed, false);
            }
        }
    } else if (IsDayCode(pressed)) {
        StopAutoPage(*calendar, window);
        if (!IsDragged(*calendar)) {
            // A click.
            if (calendar->CursorYear == calendar->Year &&
                calendar->CursorMonth == calendar->Month &&
                calendar->CursorDay == calendar->SelectEnd) {
                // A click on the cursor's own day puts back the cursor that the press removed, and
                // raises no move event.
                RepaintCursor(control, dc, 1);
            } else {
                SetCursorDate(control, calendar->Year, calendar->Month, calendar->SelectEnd);
                RepaintCursor(control, dc, 1);
                RaiseMoveCursor(control);
            }
            // The click event follows the move event, whose handler may have destroyed the
            // control.
            if (Calendar(control) != nullptr)
                RaiseClickDay(control);
        } else if (calendar->SelectDays == 0) {
            // The cursor returns to the day it had before the press, and no event is raised.
            RepaintCursor(control, dc, 1);
        } else {
            // A range.
            calendar->RangeEndYear = calendar->Year;
            calendar->RangeEndMonth = calendar->Month;
            calendar->RangeEndDay = calendar->SelectEnd;
            calendar->SelectShown = 1;
            calendar->CursorYear = calendar->RangeEndYear;
            calendar->CursorMonth = calendar->RangeEndMonth;
            calendar->CursorDay = calendar->RangeEndDay;
            RepaintCursor(control, dc, 1);
            // The cursor fields were written directly above; this brings the text and the day
            // flags into line before the program's handler can read them.
            SetCursorDate(control, 0, 0, 0);
            RaiseSelectDays(control);
        }
    }
    if ((calendar = Calendar(control)) != nullptr) {
        // With PressedItem at 0, later moves are ignored until the next press.
        calendar->LastHit = 0;
        calendar->PressedItem = 0;
    }
}

// Returns 1 when the key was used and 0 when it was not. Shift starts a selection, an arrow with
// Shift extends it, and an arrow alone moves the cursor within the month.
int16_t OnKeyDown(ControlHandle control, HDC dc, WPARAM key) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return 0;
    // A finished range disappears at the next key, whichever it is, and the cursor is drawn in its
    // place.
    if (calendar->SelectShown == 1) {
        RepaintSelection(control, dc, 0);
        calendar = Calendar(control);
        calendar->SelectShown = 0;
        RepaintCursor(control, dc, 1);
    }
    // A cursor in another month is not drawn, so the keys are not ours.
    if (!CursorInMonthShown(*calendar))
        return 0;

    if (key == VK_SHIFT) {
        if (calendar->SelectDays != 0)
            StartKeySelection(*calendar);
        return 1;
    }
    const int16_t step = Step(key);
    if (step == 0)
        return 0;

    // The high bit of the key state is set while Shift is held.
    if (calendar->SelectDays != 0 && (GetKeyState(VK_SHIFT) & 0x8000) != 0) {
        // Shift went down before this control had the keys (in another window,
        // or before the focus came here): the selection starts at the cursor
        // day, not at whatever range start the record holds.
        if ((calendar->KeySelectMoved & kKeySelectStarted) == 0)
            StartKeySelection(*calendar);
        // The day may leave the month here, as 29 May plus 7 gives 36; ExtendKeySelection turns
        // that into a real date.
        calendar->CursorDay = static_cast<int16_t>(calendar->CursorDay + step);
        calendar->SelectEnd = calendar->CursorDay;
        ExtendKeySelection(control, dc);
        if ((calendar = Calendar(control)) != nullptr)
            calendar->KeySelectMoved = kKeySelectStarted | MoveMark(key);
        return 1;
    }
    const int target = calendar->CursorDay + step;
    if (target < 1 || target > calendar->MDays)
        return 1; // used, but the cursor stays in the month
    // Taken off the old day before CursorDay changes, then drawn on the new one.
    RepaintCursor(control, dc, 0);
    calendar = Calendar(control);
    calendar->CursorDay = static_cast<int16_t>(target);
    SetCursorDate(control, 0, 0, 0);
    RepaintCursor(control, dc, 1);
    RaiseMoveCursor(control);
    return 1;
}

// Expects SelectEnd to hold the stepped day, possibly outside the month, and turns it into a day
// of the neighbouring month by paging. CursorDay follows SelectEnd; the cursor text is not renewed
// here but on the release of Shift, in OnKeyUp.
void ExtendKeySelection(ControlHandle control, HDC dc) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    int16_t paged = 0;
    if (calendar->SelectEnd > calendar->MDays) {
        // Subtracts the length of the old month, so it has to come before the paging: 36 in May
        // becomes 5 June.
        calendar->SelectEnd = static_cast<int16_t>(calendar->SelectEnd - calendar->MDays);
        paged = PageMonth(control, dc, PageDirection::Forward);
        calendar = Calendar(control);
        if (paged != 0) {
            calendar->CursorYear = calendar->Year;
            calendar->CursorMonth = calendar->Month;
            calendar->CursorDay = calendar->SelectEnd;
        } else {
            // No later month to go to: the selection stops on the last day.
            calendar->SelectEnd = calendar->MDays;
            calendar->CursorDay = calendar->MDays;
        }
    }
    if (calendar->SelectEnd < 1) {
        paged = PageMonth(control, dc, PageDirection::Backward);
        calendar = Calendar(control);
        if (paged != 0) {
            calendar->CursorYear = calendar->Year;
            calendar->CursorMonth = calendar->Month;
            // Here the length of the new month is added, so it has to come after the paging: 5 May
            // less 7 gives -2, and with April's 30 days that is 28 April.
            calendar->SelectEnd = static_cast<int16_t>(calendar->SelectEnd + calendar->MDays);
            calendar->CursorDay = calendar->SelectEnd;
        } else {
            calendar->SelectEnd = 1;
            calendar->CursorDay = 1;
        }
    }
    // On a new page the anchor moves to the start day if this is its month, otherwise to the edge
    // of the month nearer to it, as in AutoPage.
    if (paged != 0) {
        const int shown = MonthKey(calendar->Year, calendar->Month);
        const int start = MonthKey(calendar->RangeStartYear, calendar->RangeStartMonth);
        if (shown == start)
            calendar->SelectAnchor = calendar->RangeStartDay;
        else
            calendar->SelectAnchor = shown > start ? int16_t{1} : calendar->MDays;
    }
    RepaintSelection(control, dc, 1);
    DrawCursorFocus(control, dc);
}

// Return and the page keys act on release, and Shift ends a key selection. As in OnKeyDown, 0
// comes back for unused keys and while the cursor lies in a month that is not shown.
int16_t OnKeyUp(ControlHandle control, HDC dc, WPARAM key) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr || !CursorInMonthShown(*calendar))
        return 0;
    switch (key) {
    case VK_RETURN:
        RaiseClickDay(control);
        return 1;
    case VK_SHIFT:
        if (calendar->SelectDays != 0 && KeySelectionMoved(*calendar)) {
            // The cursor is the moving end of a key selection, so its date closes the range.
            calendar->RangeEndYear = calendar->CursorYear;
            calendar->RangeEndMonth = calendar->CursorMonth;
            calendar->RangeEndDay = calendar->CursorDay;
            calendar->SelectShown = 1;
            // Ended: a later Shift release must not report this range again.
            calendar->KeySelectMoved = 0;
            // Renews the text and day flags that the single steps left alone, before the events
            // are raised.
            SetCursorDate(control, 0, 0, 0);
            RaiseSelectDays(control);
        } else {
            calendar->KeySelectMoved = 0; // the next selection starts afresh
        }
        return 1;
    case VK_PRIOR:
    case VK_NEXT: {
        const PageDirection direction =
            key == VK_PRIOR ? PageDirection::Backward : PageDirection::Forward;
        // At the end of the year range no event is raised, but the key still counts as used.
        if (PageMonth(control, dc, direction) == 1) {
            RaisePageEvent(control, direction);
            if (Calendar(control) != nullptr)
                RepaintCursor(control, dc, 1);
        }
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace qmx
