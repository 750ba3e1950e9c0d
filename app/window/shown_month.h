// The main window's shown month: its month file loaded into the grid and
// saved, the grid's date cells (date, six-day label, the colour of Sundays,
// Saturdays and holidays), the day shown in the editor and the date box, and
// the month file's changes made elsewhere.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "app/model/rokuyo.h"
#include "app/window/month_cursor.h"
#include "app/window/outside_changes.h"
#include "platform/forms/forms.h"

namespace velmarl {

// "Short Time" of the time the program counts in, after the day-change hour
// dayStart: the date box's and the minimised title's.
std::string ShortTimeNow(std::string_view dayStart);

// What the shown month needs of the window around it.
struct ShownMonthHost {
    // After each load: the calendars' marks follow and the file is watched
    // again (its name may have changed).
    std::function<void()> Loaded;
};

class ShownMonth {
public:
    using TellFunction = std::function<void(const std::string &)>;

    // state gives DataPath, DayStart and the option ticks; cursor is the
    // window's, placed on its day at each load; question is shared with the
    // to-do box.
    ShownMonth(forms::Form &form, const ProgramState &state, MonthCursor &cursor,
               ChangeQuestion &question, ShownMonthHost host);

    // The model holds its year, month, days and Dirty; the cursor holds the day.
    const MonthFile &Model() const { return month_; }
    MonthFile &Model() { return month_; }
    // The six-day labels of the shown month, element d for day d.
    const RokuyoLabels &Labels() const { return labels_; }
    // The month file's path (the data directory alone before the first load).
    std::string Path() const { return state_.DataPath + month_.FileName; }

    // The month of year/month from its file into the grid, the cursor kept on
    // its day; a file that cannot be read is told.
    void Load(int year, int month);
    void Load(); // the shown month again from its file
    // Writes the month when edited; true when it did or needed nothing. A
    // failure goes to tell; false telling nothing: the question about a
    // change made elsewhere was cancelled.
    bool Save(const TellFunction &tell);
    bool Save(); // a failure told in a message box
    // Before another month: saved and the editor cleared; false (the user was
    // told) when the save failed.
    bool Leave();
    // The editor and the date box show the grid's current day.
    void ShowDay();
    // The date box shows the cursor day (a move, the clock's tick).
    void ShowDate();
    // The date cells again with the six-day labels and colours as the
    // options now give them; the cursor, the selection and the month as
    // edited stay.
    void RefreshDateCells();
    // A watched file changed on disk; false when path is not the month's.
    // Nothing unsaved here: the new content is shown; unsaved text: the user
    // chooses. The caller waits while an entry is edited or a question is open.
    bool OnDiskChange(const std::string &path);

private:
    void WriteDateCells();  // the six-day labels and the date column
    void WriteDateColors(); // the date column's Sundays, Saturdays and holidays
    std::string DateBoxText(int day) const;
    // The file changed on disk under unsaved text: keep mine (theirs kept
    // beside as a .conflict file, mine saved), take theirs (mine kept
    // likewise, theirs shown) or cancel. True unless cancelled or failed.
    bool ResolveChange(const TellFunction &tell);

    forms::Control &Grid();
    forms::Control &Editor();

    forms::Form &form_;
    const ProgramState &state_;
    MonthCursor &cursor_;
    ChangeQuestion &question_;
    ShownMonthHost host_;
    MonthFile month_;
    RokuyoLabels labels_;
};

} // namespace velmarl
