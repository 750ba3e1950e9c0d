// Gregorian date arithmetic and the short date text year/month/day.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qmx {

// Month lengths of a common year, January first.
inline constexpr std::array<uint8_t, 12> DaysPerMonth{31, 28, 31, 30, 31, 30,
                                                      31, 31, 30, 31, 30, 31};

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

// The years a date of this system may have.
inline constexpr int16_t kFirstYear = 1;
inline constexpr int16_t kLastYear = 9999;

// The civil-calendar arithmetic every part of the system shares (proleptic
// Gregorian, any year); validity is for the callers to check.

constexpr bool IsLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days in a month of 1..12, February by the leap-year rule; 0 for another month.
constexpr int DaysInMonth(int64_t year, int month) {
    if (month < 1 || month > 12)
        return 0;
    return DaysPerMonth[static_cast<std::size_t>(month - 1)] +
           ((month == 2 && IsLeapYear(year)) ? 1 : 0);
}

// Days since 1970-01-01 of year/month/day, month 1..12 (the day is a plain
// count: 0 is the last day of the month before).
constexpr int64_t DaysFromCivil(int64_t year, int month, int64_t day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;                                              // 0..399
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1; // 0..365
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                         // 0..146096
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    int64_t Year = 0;
    int Month = 0; // 1..12
    int Day = 0;   // 1..31
};

// The date of a day count since 1970-01-01.
constexpr CivilDate CivilFromDays(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;                                      // 0..146096
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // 0..399
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // 0..365
    const int64_t mp = (5 * doy + 2) / 153;                                    // 0..11, 0 = March
    CivilDate date;
    date.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    date.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.Year = yoe + era * 400 + (date.Month <= 2);
    return date;
}

// Weekday 0..6 (0 = Sunday) of a day count since 1970-01-01 (a Thursday).
constexpr int WeekdayOfDays(int64_t days) {
    return static_cast<int>(((days % 7) + 11) % 7);
}

static_assert(DaysFromCivil(1970, 1, 1) == 0 && DaysFromCivil(2000, 3, 1) == 11017);
static_assert(CivilFromDays(11017).Year == 2000 && CivilFromDays(11017).Month == 3 &&
              CivilFromDays(11017).Day == 1);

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
