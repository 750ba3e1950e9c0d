/*
 * Works out the weekday first, which alone settles Sundays; other days are matched against a
 * year-independent month/day key.
 */
#include "calendar/holidays.h"

#include "calendar/dates.h"

namespace qmx {

bool IsFixedHolidayKey(int32_t key, int weekday) {
    for (const FixedHoliday &entry : FixedHolidays) {
        if (entry.Month == 0)
            break;
        const int32_t entryKey = HolidayKey(entry.Month, entry.Day);
        // No table day ends its month, so adding 1 gives the next date: Monday 16 January (272)
        // matches 15 January (271).
        if (key == entryKey || (weekday == 1 && key == entryKey + 1))
            return true;
    }
    return false;
}

int16_t IsPublicHoliday(int32_t year, int32_t month, int32_t day, int &weekday) {
    weekday = DayValue(year, month, day, kDayValueWeekday);
    if (weekday == 0)
        return 1;
    return IsFixedHolidayKey(HolidayKey(month, day), weekday) ? 1 : 0;
}

} // namespace qmx
