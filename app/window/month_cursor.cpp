#include "app/window/month_cursor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/window/frm_main.h"
#include "calendar/dates.h"
#include "platform/forms/services.h"

namespace velmarl {

// The cursor's settings of the grid and the calendars drop their forms::Result
// with (void): rows are kept within the shown month before they are set (the
// month's days are the grid's rows), the calendars' cursor text names a day
// of the month they show, and a refused focus (a hidden grid) leaves the
// focus where it is. Where a refusal means something (the top row past the
// last page), the result is read.
namespace {

constexpr int kEntryCol = 1;

// The day of a date text, or nothing.
std::optional<int> DayOf(const std::string &dateText) {
    qmx::DateParts parts;
    if (qmx::ParseDateText(dateText, parts) != 1 || parts.Day < 1)
        return std::nullopt;
    return parts.Day;
}

} // namespace

YearMonth StepMonth(int year, int month, int direction) {
    month += direction;
    if (month < 1)
        return {year - 1, 12};
    if (month > 12)
        return {year + 1, 1};
    return {year, month};
}

MonthCursor::MonthCursor(forms::Form &form, const MonthFile &month, MonthCursorHost host)
    : form_(form), month_(month), host_(std::move(host)) {}

forms::Control &MonthCursor::Calendar(int index) {
    return form_(frm_main::QMXlndr, index);
}

forms::Control &MonthCursor::Grid() {
    return form_(frm_main::Grid1);
}

bool MonthCursor::GoToDate(int year, int month, int day) {
    // The calendars refuse a year past these and the month files name four
    // digits: the first and last months are ends, where nothing moves.
    if (year < qmx::kFirstYear || year > qmx::kLastYear)
        return false;
    if (!host_.Leave())
        return false; // the user was told; the month stays shown with its edits
    day_ = static_cast<int16_t>(day);
    host_.Show(year, month); // puts the cursor on the day and scrolls to it
    (void)Grid().SetFocus();
    return true;
}

bool MonthCursor::MoveMonth(int direction) {
    const YearMonth to = StepMonth(month_.Year, month_.Month, direction);
    return GoToDate(to.year, to.month, day_);
}

void MonthCursor::KeepInMonth() {
    // A day the month does not have becomes its last, and the calendars'
    // cursor follows, which would otherwise stand on no day.
    if (day_ > month_.Days || day_ < 1) {
        day_ = day_ < 1 ? int16_t{1} : month_.Days;
        SyncCalendarCursor();
    }
}

void MonthCursor::SyncCalendarCursor() {
    const std::string text = std::to_string(month_.Year) + "/" + std::to_string(month_.Month) +
                             "/" + std::to_string(day_);
    for (int i = 0; i < kCalendars; ++i)
        (void)Calendar(i).Set("CursorPos", text);
}

void MonthCursor::ScrollToDay() {
    forms::Control &grid = Grid();
    const int row = day_ - 1;
    const int64_t rowHeight = std::max<int64_t>(1, grid.Get("RowHeight", row).AsInt());
    const double visible = static_cast<double>(grid.Height()) / static_cast<double>(rowHeight);
    const double top = std::max(0.0, std::nearbyint(day_ - visible / 2));
    if (!grid.Set("TopRow", static_cast<int64_t>(top)))
        (void)grid.Set("TopRow", // the last page; refused too, the view stays where it is
                       static_cast<int64_t>(std::nearbyint(month_.Days - visible)));
    (void)grid.Set("Row", row);
    (void)grid.Set("SelStartRow", row);
    (void)grid.Set("SelEndRow", row);
}

void MonthCursor::OnCalendarClick(int index) {
    if (index < 0 || index >= kCalendars)
        return;
    if (host_.Editing()) {
        SyncCalendarCursor(); // the calendars cannot leave the day being edited
        return;
    }
    const std::optional<int> day = DayOf(Calendar(index).Text("CursorPos"));
    if (index == 1) {
        if (day && *day <= month_.Days)
            (void)Grid().Set("Row", *day - 1); // its cell-change handler takes the day
        ScrollToDay();
        (void)Grid().SetFocus();
        if (SecondClickOnDay(index))
            host_.StartEdit();
        return;
    }
    const YearMonth to = StepMonth(month_.Year, month_.Month, index == 0 ? -1 : 1);
    if (!GoToDate(to.year, to.month, day ? *day : day_)) {
        SyncCalendarCursor();
        return;
    }
    // A click centres the day by whole rows.
    (void)Grid().Set("Row", day_ - 1);
    const int64_t rowHeight = Grid().Get("RowHeight", day_ - 1).AsInt();
    if (rowHeight > 0) {
        const int64_t visible = Grid().Height() / rowHeight;
        (void)Grid().Set("TopRow", std::max<int64_t>(0, day_ - visible / 2));
    }
    (void)Grid().SetFocus();
}

bool MonthCursor::SecondClickOnDay(int index) {
    const auto now = std::chrono::steady_clock::now();
    const std::string day = Calendar(index).Text("CursorPos");
    const bool second =
        day == lastClickDay_ &&
        now - lastClickAt_ <= std::chrono::milliseconds(forms::DoubleClickMilliseconds());
    // A third click starts a new pair.
    lastClickDay_ = second ? std::string() : day;
    lastClickAt_ = now;
    return second;
}

void MonthCursor::PutGridRow(int row) {
    const GridEventsSuppressed suppressed(*this);
    (void)Grid().Set("Row", row);
    (void)Grid().Set("SelStartRow", row);
    (void)Grid().Set("SelEndRow", row);
}

void MonthCursor::KeepRowInMonth() {
    if (Grid().Int("Row") + 1 <= month_.Days)
        return;
    PutGridRow(month_.Days - 1);
    day_ = month_.Days;
    SyncCalendarCursor();
}

void MonthCursor::OnGridKeyDown(forms::Event &event) {
    if (event.keyCode == forms::kKeyReturn) {
        if (host_.StartEdit())
            event.keyCode = 0;
        return;
    }
    // Home and End go to the first and last day, as Ctrl+Home and Ctrl+End
    // do, not to the first and last column.
    if ((event.keyCode == forms::kKeyHome || event.keyCode == forms::kKeyEnd) &&
        (event.shift & (forms::kShiftMask | forms::kAltMask)) == 0) {
        (void)Grid().Set("Row", event.keyCode == forms::kKeyHome ? 0 : month_.Days - 1);
        (void)Grid().Set("Col", kEntryCol);
        ScrollToDay();
        event.keyCode = 0;
        return;
    }
    const int64_t row = Grid().Int("Row");
    const bool up = event.keyCode == forms::kKeyUp || event.keyCode == forms::kKeyPageUp;
    const bool down = event.keyCode == forms::kKeyDown || event.keyCode == forms::kKeyPageDown;
    if (up && row == 0) {
        const YearMonth to = StepMonth(month_.Year, month_.Month, -1);
        if (GoToDate(to.year, to.month, kMaxMonthDays)) // the month's last day
            pendingLastRow_ = true;
    } else if (down && row + 1 >= month_.Days) {
        const YearMonth to = StepMonth(month_.Year, month_.Month, 1);
        if (GoToDate(to.year, to.month, 1))
            pendingFirstRow_ = true;
    }
}

void MonthCursor::OnGridRowColChange() {
    if (suppressGridEvents_)
        return;
    if (host_.Editing()) {
        PutGridRow(day_ - 1); // the cursor cannot leave the day being edited
        return;
    }
    KeepRowInMonth();
    // The grid's own move for the key that changed the month is undone, so
    // that the cursor stands on the first or last day of the new month.
    if (pendingFirstRow_ || pendingLastRow_)
        reselect_ = true;
    if (pendingFirstRow_) {
        pendingFirstRow_ = false;
        PutGridRow(0);
        const GridEventsSuppressed suppressed(*this);
        (void)Grid().Set("TopRow", 0);
    }
    if (pendingLastRow_) {
        pendingLastRow_ = false;
        PutGridRow(month_.Days - 1);
        ScrollToDay();
    }
    day_ = static_cast<int16_t>(Grid().Int("Row") + 1);
    host_.DayMoved();
    SyncCalendarCursor();
}

void MonthCursor::OnGridSelChange() {
    if (host_.Editing()) {
        // The grid selects a clicked row after the move was put back: the
        // day being edited stays the one highlighted row.
        if (!suppressGridEvents_)
            PutGridRow(day_ - 1);
        return;
    }
    KeepRowInMonth();
    // The grid selects the cell it moved to after telling of the move; the
    // selection follows the row put back above.
    if (reselect_) {
        reselect_ = false;
        const int row = static_cast<int>(Grid().Int("Row"));
        if (Grid().Int("SelStartRow") != row || Grid().Int("SelEndRow") != row)
            PutGridRow(row);
    }
}

} // namespace velmarl
