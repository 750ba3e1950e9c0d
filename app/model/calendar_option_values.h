// The two calendar options as stored and what they make the program show: the
// six-day labels of a month and the holidays of a calendar. No window is
// needed, so the command-line modes show a month as the main window does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/model/rokuyo.h"

namespace velmarl {

// Their section and keys in the settings.
inline constexpr char kCalendarOptionsSection[] = "VELMARL";
inline constexpr char kRokuyoAllYearsKey[] = "RokuyoAllYears";
inline constexpr char kPresentHolidaysKey[] = "PresentHolidays";
inline constexpr char kMarkEntryDaysKey[] = "MarkEntryDays";

// The stored options: "True" ticks and "False" does not. Any other value, a
// missing key or a new settings file among them, gives the default: the six-day
// labels of every year and today's holidays ticked (what a user of today
// expects to see), the marks of days with an entry not.
bool ReadRokuyoAllYears();
bool ReadPresentHolidays();
bool ReadMarkEntryDays();

// The six-day labels of a month: the built-in tables for their years; with
// allYears, the computed labels for every other year of the lunisolar table.
void FillShownRokuyo(int year, int month, int days, bool allYears, RokuyoLabels &labels);

// The name of the public holiday on a date ("憲法記念日") when today's holidays
// are shown (present); empty on any other day, and with the fixed list, which
// names none.
std::string HolidayNameOn(int year, int month, int day, bool present);

// The SpecialDays text of a calendar showing year/month: with present, today's
// holidays of that month; otherwise, and where those are not known, fixed.
std::string CalendarSpecialDaysOf(int year, int month, const std::string &fixed, bool present);

// The colour of each day's number, days 1 to the month's last at index 1..,
// as a calendar showing year/month draws it with this SpecialDays text (none
// where it is refused) and its DayColor and HolidayColor: colour values as
// the calendar holds them, so a system colour stays one.
std::vector<uint32_t> DayColorsOf(int year, int month, const std::string &specialDays,
                                  uint32_t dayColor, uint32_t holidayColor);

} // namespace velmarl
