// The short date text year/month/day and the date values of the exports;
// the day arithmetic itself is base/civil_days.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/civil_days.h"

namespace qmx {

// Kinds of DayValue.
inline constexpr int kDayValueWeekday = 1;
inline constexpr int kDayValueSerial = 2;

// Longest text ParseDateText takes, and the longest part after a slash.
inline constexpr std::size_t kMaxDateText = 255;
inline constexpr std::size_t kMaxDatePart = 63;

// A part of -1 is "not written".
struct DateParts {
    int16_t Year = -1;
    int16_t Month = -1;
    int16_t Day = -1;
};

// The civil-calendar arithmetic, for the date code under its own names.
using base::CivilDate;
using base::CivilFromDays;
using base::DaysFromCivil;
using base::DaysInMonth;
using base::DaysPerMonth;
using base::IsLeapYear;
using base::kFirstYear;
using base::kLastYear;
using base::WeekdayOfDays;

// Kind 1: weekday 0..6 (0 = Sunday); kind 2: serial day number (1 = 1 January
// of year 1); any other kind: -1. The day is a plain count added to the month's
// start (day 0 is the last day of the month before). A month outside 1..12 is
// carried into the year, so month 13 is January of the next year.
int32_t DayValue(int32_t year, int32_t month, int32_t day, int kind);

// year * 65536 + month * 256 + day; a part of -1 adds nothing.
int32_t PackDate(int16_t year, int16_t month, int16_t day);

// The same key without 32-bit wrap, for comparisons of parts the short
// date text cannot bound (a three-part text has no range checks).
int64_t DateKey(int32_t year, int32_t month, int32_t day);

// A year as written: 0..19 are 2000..2019, 20..99 are 1920..1999, any other as read.
int16_t FullYear(int16_t year);

// Reads year/month/day from the right. Returns 1 and fills parts when accepted,
// 0 when refused (parts then hold what was read so far).
int16_t ParseDateText(std::string_view text, DateParts &parts);

// The first blank-free word after leading spaces (a tab is not a blank here).
std::string_view CopyFirstWord(std::string_view source);

// Leading spaces skipped, nothing cut: the length the exports check.
std::string_view SkipLeadingBlanks(std::string_view source);

} // namespace qmx
