/*
 * Composes the words a screen reader adds to a calendar day, and names two boxes. The notes are
 * built when an item is asked for, from the calendar's month and the window's labels and marks at
 * that moment, so they follow later changes without being set again.
 */
#include "app/window/calendar_accessibility.h"

#include "app/window/frm_main.h"
#include "app/window/month_calendars.h"
#include "calendar/japanese_holidays.h"

namespace velmarl {

std::string CalendarDayNotes(int year, int month, int day, std::string_view rokuyo, bool marked) {
    std::string notes;
    auto add = [&notes](std::string_view word) {
        if (word.empty())
            return;
        if (!notes.empty())
            notes += ' ';
        notes += word;
    };
    if (const auto holiday = qmx::JapaneseHolidayOn(year, month, day))
        add(holiday->Name);
    add(rokuyo);
    if (marked)
        add(kEntryMarkNote);
    return notes;
}

void MonthCalendars::NameForScreenReaders() {
    form_(frm_main::TxtToDo).SetAccessibleName(kTodoBoxName);
    form_(frm_main::TxtDate).SetAccessibleName(kDateBoxName);
    for (int i = 0; i < kCalendars; ++i) {
        forms::Control *calendar = form_.Find(frm_main::QMXlndr, i);
        if (calendar == nullptr)
            continue;
        // The callback keeps this and the control's pointer, so both must outlive it.
        calendar->SetAccessibleItemNotes([this, calendar, i](int item) {
            const int year = static_cast<int>(calendar->Int("Year"));
            const int month = static_cast<int>(calendar->Int("Month"));
            // Items count from 0: item 0 is day 1.
            const int day = item + 1;
            // The grid shows the six-day labels of the shown month only.
            const bool shown = year == month_.Year && month == month_.Month && day <= 31;
            // labels_ is indexed only when shown holds, which caps day at 31.
            return CalendarDayNotes(year, month, day,
                                    shown ? std::string_view(labels_[day]) : std::string_view(),
                                    marks_[i].Marks(year, month, day));
        });
    }
}

} // namespace velmarl
