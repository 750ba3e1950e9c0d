/*
 * Finds the days that hold an entry and sends them to each calendar as a bit mask, keeping in
 * marks_ what the control accepted. The shown month comes from memory, while any other is loaded
 * from its file at each update.
 */
#include "app/window/calendar_marks.h"

#include "app/model/diary_text.h"
#include "app/window/month_calendars.h"

namespace velmarl {

uint32_t EntryDayBits(const MonthFile &month) {
    uint32_t bits = 0;
    // Entries on days 1 and 3 set bits 0 and 2, giving 5.
    for (int d = 1; d <= month.Days && d <= kMaxMonthDays; ++d)
        if (HasEntry(month.DayText[d]))
            bits |= 1u << (d - 1);
    return bits;
}

void MonthCalendars::UpdateEntryMarks() {
    const bool ticked = state_.Options.MarkEntryDays;
    for (int i = 0; i < kCalendars; ++i) {
        forms::Control &calendar = Calendar(i);
        if (!ticked) {
            calendar.SendControlMessage(kSetEntryDaysMessage, 0, 0);
            marks_[static_cast<std::size_t>(i)] = {};
            continue;
        }
        const int year = static_cast<int>(calendar.Int("Year"));
        const int month = static_cast<int>(calendar.Int("Month"));
        uint32_t bits = 0;
        if (year == month_.Year && month == month_.Month) {
            bits = EntryDayBits(month_); // as edited, commits included
        } else {
            MonthFile other; // a month file that cannot be read marks nothing
            if (LoadMonthFile(other, state_.DataPath, year, month).Ok())
                bits = EntryDayBits(other);
        }
        // May 2024 is sent as 202405. Unless the control answers 1, the record is emptied, so
        // marks_ holds no mark the calendar refused.
        const bool taken =
            calendar.SendControlMessage(kSetEntryDaysMessage,
                                        static_cast<uint64_t>(year) * 100 + month, bits) == 1;
        marks_[static_cast<std::size_t>(i)] =
            taken ? CalendarMarks{year, month, bits} : CalendarMarks{};
    }
}

} // namespace velmarl
