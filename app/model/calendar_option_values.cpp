/*
 * Works out what a month's calendar shows: the six-day labels, holiday names, special days and day
 * colours. Three readers fetch the stored options; the other functions take such choices as
 * arguments and do not read the settings themselves. The text CalendarSpecialDaysOf returns is of
 * the kind DayColorsOf reads as rules.
 */
#include "app/model/calendar_option_values.h"

#include <optional>
#include <string>

#include "app/model/settings.h"
#include "base/civil_days.h"
#include "calendar/japanese_holidays.h"
#include "calendar/lunisolar.h"
#include "calendar/present_holidays.h"
#include "calendar/rule_list.h"

namespace velmarl {
namespace {

// What the program writes is "True" or "False"; any other value, a missing
// key among them, is the option's default.
bool ReadOption(const char *key, bool byDefault) {
    // The match is exact: "true" is neither word and gives the default.
    const std::string value = ReadIni(kCalendarOptionsSection, key);
    if (value == "True")
        return true;
    if (value == "False")
        return false;
    return byDefault;
}

} // namespace

bool ReadRokuyoAllYears() {
    return ReadOption(kRokuyoAllYearsKey, true);
}

bool ReadPresentHolidays() {
    return ReadOption(kPresentHolidaysKey, true);
}

bool ReadMarkEntryDays() {
    return ReadOption(kMarkEntryDaysKey, false);
}

void FillShownRokuyo(int year, int month, int days, bool allYears, RokuyoLabels &labels) {
    // The tables stay the source of their own years, ticked or not.
    if (!allYears || (year >= kRokuyoFirstYear && year <= kRokuyoLastYear)) {
        // With allYears off, years outside the tables come here too, and FillRokuyo settles what
        // their labels are.
        FillRokuyo(year, month, days, labels);
        return;
    }
    qmx::FillLunisolarRokuyo(year, month, days, labels);
}

std::string HolidayNameOn(int year, int month, int day, bool present) {
    if (!present)
        return {};
    const std::optional<qmx::JapaneseHoliday> holiday = qmx::JapaneseHolidayOn(year, month, day);
    return holiday ? std::string(holiday->Name) : std::string();
}

std::string CalendarSpecialDaysOf(int year, int month, const std::string &fixed, bool present) {
    if (!present)
        return fixed;
    std::optional<std::string> text = qmx::PresentHolidaysSpecialDays(year, month);
    // The test is on the optional, not on the string: a known month with an empty text still
    // replaces fixed.
    return text ? std::move(*text) : fixed;
}

std::vector<uint32_t> DayColorsOf(int year, int month, const std::string &specialDays,
                                  uint32_t dayColor, uint32_t holidayColor) {
    std::vector<qmx::SpecialDayRule> rules;
    // Rules read before the text was refused must not colour days, so the list is emptied.
    if (qmx::ReadRuleList(specialDays, rules, nullptr) != 0)
        rules.clear();
    const int days = base::DaysInMonth(year, month);
    // One element more than the days, so that a day is its own index: a month of 30 days has 31,
    // and index 0 just holds dayColor.
    std::vector<uint32_t> colors(static_cast<std::size_t>(days) + 1, dayColor);
    for (int day = 1; day <= days; ++day)
        colors[static_cast<std::size_t>(day)] = qmx::DayColorOf(
            rules, year, month, day, base::WeekdayOf(year, month, day), dayColor, holidayColor);
    return colors;
}

} // namespace velmarl
