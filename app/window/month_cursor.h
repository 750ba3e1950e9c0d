// The main window's cursor: the day it stands on in the shown month, moved by
// the grid's keys and cells, the calendars' clicks, the month steps and a
// date gone to, with the calendars' cursors kept on it. A key that leaves the
// month shows the next or previous one and puts the grid's own move of that
// key back, so the cursor stands on its first or last day.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/model/month_file.h"
#include "platform/forms/forms.h"

namespace velmarl {

// The previous, this and the next month, QMXlndr(0) to QMXlndr(2).
inline constexpr int kCalendars = 3;

struct YearMonth {
    int year, month;
};

// The month direction months away (-1 or +1) from year/month.
YearMonth StepMonth(int year, int month, int direction);

// What the cursor needs of the window around it.
struct MonthCursorHost {
    std::function<bool()> Editing;   // an entry is open: the cursor stays on its day
    std::function<bool()> StartEdit; // Enter, or a second click on a day: its entry opened
    // Before another month: the shown one saved and the editor cleared; false
    // (the user was told) when the save failed, and nothing moves.
    std::function<bool()> Leave;
    // The calendars set up for year/month and the month loaded; the cursor
    // placed on its day there (KeepInMonth) and scrolled to.
    std::function<void(int year, int month)> Show;
    std::function<void()> DayMoved; // within the month: the date box follows
};

class MonthCursor {
public:
    // month is the shown month, the window's.
    MonthCursor(forms::Form &form, const MonthFile &month, MonthCursorHost host);

    int16_t Day() const { return day_; }
    bool PendingFirstRow() const { return pendingFirstRow_; }
    bool PendingLastRow() const { return pendingLastRow_; }

    // Another day shown: the month left, the month of year/month shown and the
    // cursor placed on day (a day the month lacks becomes its last). False,
    // with nothing moved, when the shown month could not be saved or year is
    // outside the calendars' years (nothing saved then, nothing told).
    bool GoToDate(int year, int month, int day);
    bool MoveMonth(int direction); // -1 back, +1 forward; false when nothing moved
    // The cursor day before the first month is shown.
    void SetDay(int day) { day_ = static_cast<int16_t>(day); }
    // A day the shown month lacks becomes its last (or its first, for none),
    // and the calendars follow.
    void KeepInMonth();
    void SyncCalendarCursor(); // the three calendars' cursors on the day
    void ScrollToDay();        // the grid's current row, selected and in view

    // The grid's events are not the user's while the window fills it.
    class GridEventsSuppressed {
    public:
        explicit GridEventsSuppressed(MonthCursor &cursor)
            : cursor_(cursor), was_(cursor.suppressGridEvents_) {
            cursor_.suppressGridEvents_ = true;
        }
        ~GridEventsSuppressed() { cursor_.suppressGridEvents_ = was_; }
        GridEventsSuppressed(const GridEventsSuppressed &) = delete;
        GridEventsSuppressed &operator=(const GridEventsSuppressed &) = delete;

    private:
        MonthCursor &cursor_;
        bool was_;
    };

    // The handlers the window binds.
    void OnCalendarClick(int index);
    void OnGridKeyDown(forms::Event &event);
    void OnGridRowColChange();
    void OnGridSelChange();

private:
    // Two clicks on one day of the middle calendar within the desktop's
    // double-click time open its entry, as a double click in the grid does.
    bool SecondClickOnDay(int index);
    void PutGridRow(int row); // current and selected row, events suppressed
    void KeepRowInMonth();    // the cursor off the rows past the month's end

    forms::Control &Calendar(int index);
    forms::Control &Grid();

    forms::Form &form_;
    const MonthFile &month_;
    MonthCursorHost host_;
    int16_t day_ = 0; // the cursor day of the shown month
    bool suppressGridEvents_ = false;
    bool pendingFirstRow_ = false;
    bool pendingLastRow_ = false;
    bool reselect_ = false; // the selection must follow a row put back after a month switch
    std::string lastClickDay_;
    std::chrono::steady_clock::time_point lastClickAt_;
};

} // namespace velmarl
