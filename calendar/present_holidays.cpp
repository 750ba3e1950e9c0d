/*
 * Turns the month's current holidays into colour rules, then adds rules that undo fixed-table
 * holidays which no longer apply. JapaneseHolidaysOfMonth supplies the first set and
 * IsPublicHoliday the second; a day in both gets its holiday rule alone. AppendRule writes the
 * comma before its rule, so the text must already start with one.
 */
#include "calendar/present_holidays.h"

#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "calendar/japanese_holidays.h"

namespace qmx {

namespace {

// Full dates, so that a text left on a calendar that shows another month
// colours nothing there.
void AppendRule(std::string &text, int32_t year, int32_t month, int day, char letter) {
    text += ',';
    text += std::to_string(year);
    text += '/';
    text += std::to_string(month);
    text += '/';
    text += std::to_string(day);
    text += letter;
}

} // namespace

std::optional<std::string> PresentHolidaysSpecialDays(int32_t year, int32_t month) {
    if (year < kFirstHolidayYear || year > kLastHolidayYear || month < 1 || month > 12)
        return std::nullopt;
    const std::vector<JapaneseHoliday> holidays = JapaneseHolidaysOfMonth(year, month);
    std::string text = "(Sat)B";
    for (const JapaneseHoliday &holiday : holidays)
        AppendRule(text, year, month, holiday.Day, 'M');

    const auto isHolidayNow = [&](int day) {
        for (const JapaneseHoliday &holiday : holidays)
            if (holiday.Day == day)
                return true;
        return false;
    };
    for (int day = 1; day <= DaysInMonth(year, month); ++day) {
        int weekday = 0;
        // IsPublicHoliday also fills weekday, so it has to run before the Sunday test; 6 is
        // Saturday and gets blue, Monday to Friday get black.
        if (IsPublicHoliday(year, month, day, weekday) == 0 || weekday == 0 || isHolidayNow(day))
            continue;
        AppendRule(text, year, month, day, weekday == 6 ? 'B' : 'K');
    }
    return text;
}

} // namespace qmx
