// The civil-calendar arithmetic every layer shares (proleptic Gregorian, any
// year, days counted from 1970-01-01) and the weekday names this system shows;
// which dates are valid is for the callers to say.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace base {

// The years a date of this system may have.
inline constexpr int16_t kFirstYear = 1;
inline constexpr int16_t kLastYear = 9999;

constexpr bool IsLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Month lengths of a common year, January first.
inline constexpr std::array<uint8_t, 12> DaysPerMonth{31, 28, 31, 30, 31, 30,
                                                      31, 31, 30, 31, 30, 31};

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

// Weekday 0..6 (0 = Sunday) of year/month/day, month 1..12.
constexpr int WeekdayOf(int64_t year, int month, int64_t day) {
    return WeekdayOfDays(DaysFromCivil(year, month, day));
}

static_assert(DaysFromCivil(1970, 1, 1) == 0 && DaysFromCivil(2000, 3, 1) == 11017);
static_assert(CivilFromDays(11017).Year == 2000 && CivilFromDays(11017).Month == 3 &&
              CivilFromDays(11017).Day == 1);
static_assert(WeekdayOf(1995, 5, 3) == 3 && WeekdayOf(-1, 12, 31) == 5);

// The weekday names, Sunday first: one character each, and in full.
inline constexpr std::array<std::string_view, 7> kWeekdayNames{"日", "月", "火", "水",
                                                               "木", "金", "土"};
inline constexpr std::array<std::string_view, 7> kWeekdayLongNames{
    "日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};

// Whether text is the seven short names joined by sep, Sunday first.
constexpr bool IsWeekdayList(std::string_view text, char sep) {
    for (std::size_t i = 0; i < kWeekdayNames.size(); ++i) {
        if (i > 0) {
            if (text.empty() || text.front() != sep)
                return false;
            text.remove_prefix(1);
        }
        if (text.substr(0, kWeekdayNames[i].size()) != kWeekdayNames[i])
            return false;
        text.remove_prefix(kWeekdayNames[i].size());
    }
    return text.empty();
}

} // namespace base
