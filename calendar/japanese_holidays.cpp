#include "calendar/japanese_holidays.h"

#include <array>
#include <cmath>

#include "calendar/dates.h"

namespace qmx {

namespace {

enum class DateRule : uint8_t {
    Fixed,     // Value is the day of the month
    NthMonday, // Value is the ordinal: 2 = the second Monday of the month
    Equinox,   // the vernal (March) or autumnal (September) equinox day
};

// One holiday of the Act as it stood between two years, both included. A
// holiday that moved or was renamed has one row per form; the one-off days and
// the single-year moves of 2020 and 2021 are rows of one year.
struct HolidayRule {
    std::string_view Name;
    int16_t FirstYear;
    int16_t LastYear;
    int8_t Month;
    DateRule Rule;
    int8_t Value;
};

constexpr int16_t kLast = kLastHolidayYear;

// clang-format off
constexpr std::array kHolidayRules{
    HolidayRule{"元日",           1948, kLast, 1,  DateRule::Fixed, 1},
    HolidayRule{"成人の日",       1948, 1999,  1,  DateRule::Fixed, 15},
    HolidayRule{"成人の日",       2000, kLast, 1,  DateRule::NthMonday, 2},
    // Fixed by cabinet order in December 1966, first kept in 1967.
    HolidayRule{"建国記念の日",   1967, kLast, 2,  DateRule::Fixed, 11},
    HolidayRule{"天皇誕生日",     2020, kLast, 2,  DateRule::Fixed, 23},
    HolidayRule{"春分の日",       1948, kLast, 3,  DateRule::Equinox, 0},
    HolidayRule{"天皇誕生日",     1948, 1988,  4,  DateRule::Fixed, 29},
    HolidayRule{"みどりの日",     1989, 2006,  4,  DateRule::Fixed, 29},
    HolidayRule{"昭和の日",       2007, kLast, 4,  DateRule::Fixed, 29},
    HolidayRule{"憲法記念日",     1948, kLast, 5,  DateRule::Fixed, 3},
    HolidayRule{"みどりの日",     2007, kLast, 5,  DateRule::Fixed, 4},
    HolidayRule{"こどもの日",     1948, kLast, 5,  DateRule::Fixed, 5},
    HolidayRule{"海の日",         1996, 2002,  7,  DateRule::Fixed, 20},
    HolidayRule{"海の日",         2003, 2019,  7,  DateRule::NthMonday, 3},
    HolidayRule{"海の日",         2020, 2020,  7,  DateRule::Fixed, 23},
    HolidayRule{"海の日",         2021, 2021,  7,  DateRule::Fixed, 22},
    HolidayRule{"海の日",         2022, kLast, 7,  DateRule::NthMonday, 3},
    HolidayRule{"山の日",         2016, 2019,  8,  DateRule::Fixed, 11},
    HolidayRule{"山の日",         2020, 2020,  8,  DateRule::Fixed, 10},
    HolidayRule{"山の日",         2021, 2021,  8,  DateRule::Fixed, 8},
    HolidayRule{"山の日",         2022, kLast, 8,  DateRule::Fixed, 11},
    HolidayRule{"敬老の日",       1966, 2002,  9,  DateRule::Fixed, 15},
    HolidayRule{"敬老の日",       2003, kLast, 9,  DateRule::NthMonday, 3},
    HolidayRule{"秋分の日",       1948, kLast, 9,  DateRule::Equinox, 0},
    HolidayRule{"体育の日",       1966, 1999,  10, DateRule::Fixed, 10},
    HolidayRule{"体育の日",       2000, 2019,  10, DateRule::NthMonday, 2},
    HolidayRule{"スポーツの日",   2020, 2020,  7,  DateRule::Fixed, 24},
    HolidayRule{"スポーツの日",   2021, 2021,  7,  DateRule::Fixed, 23},
    HolidayRule{"スポーツの日",   2022, kLast, 10, DateRule::NthMonday, 2},
    HolidayRule{"文化の日",       1948, kLast, 11, DateRule::Fixed, 3},
    HolidayRule{"勤労感謝の日",   1948, kLast, 11, DateRule::Fixed, 23},
    // No Emperor's Birthday in 2019: the accession on 1 May fell after 23 February
    // and left 23 December to the Emperor Emeritus.
    HolidayRule{"天皇誕生日",     1989, 2018,  12, DateRule::Fixed, 23},
    // Days made holidays by laws of their own.
    HolidayRule{"皇太子明仁親王の結婚の儀", 1959, 1959, 4,  DateRule::Fixed, 10},
    HolidayRule{"昭和天皇の大喪の礼",       1989, 1989, 2,  DateRule::Fixed, 24},
    HolidayRule{"即位礼正殿の儀",           1990, 1990, 11, DateRule::Fixed, 12},
    HolidayRule{"皇太子徳仁親王の結婚の儀", 1993, 1993, 6,  DateRule::Fixed, 9},
    HolidayRule{"天皇の即位の日",           2019, 2019, 5,  DateRule::Fixed, 1},
    HolidayRule{"即位礼正殿の儀",           2019, 2019, 10, DateRule::Fixed, 22},
};
// clang-format on

// Days from which the Act and two of its rules apply, as packed date keys.
constexpr int64_t kActInForce = 1948LL * 65536 + 7 * 256 + 20;
constexpr int64_t kSubstituteInForce = 1973LL * 65536 + 4 * 256 + 12;
constexpr int64_t kCitizensInForce = 1985LL * 65536 + 12 * 256 + 27;
// From 2007 a substitute moves past further holidays, and a citizens' holiday
// no longer excludes Sundays and substitute holidays.
constexpr int32_t kNearestFreeDayYear = 2007;

// The equinox days as announced each February for the following year by the
// national observatory, 1948 to 2027.
// clang-format off
constexpr AnnouncedEquinoxDays kAnnounced[] = {
    {1948, 21, 23}, {1949, 21, 23}, {1950, 21, 23}, {1951, 21, 24}, {1952, 21, 23},
    {1953, 21, 23}, {1954, 21, 23}, {1955, 21, 24}, {1956, 21, 23}, {1957, 21, 23},
    {1958, 21, 23}, {1959, 21, 24}, {1960, 20, 23}, {1961, 21, 23}, {1962, 21, 23},
    {1963, 21, 24}, {1964, 20, 23}, {1965, 21, 23}, {1966, 21, 23}, {1967, 21, 24},
    {1968, 20, 23}, {1969, 21, 23}, {1970, 21, 23}, {1971, 21, 24}, {1972, 20, 23},
    {1973, 21, 23}, {1974, 21, 23}, {1975, 21, 24}, {1976, 20, 23}, {1977, 21, 23},
    {1978, 21, 23}, {1979, 21, 24}, {1980, 20, 23}, {1981, 21, 23}, {1982, 21, 23},
    {1983, 21, 23}, {1984, 20, 23}, {1985, 21, 23}, {1986, 21, 23}, {1987, 21, 23},
    {1988, 20, 23}, {1989, 21, 23}, {1990, 21, 23}, {1991, 21, 23}, {1992, 20, 23},
    {1993, 20, 23}, {1994, 21, 23}, {1995, 21, 23}, {1996, 20, 23}, {1997, 20, 23},
    {1998, 21, 23}, {1999, 21, 23}, {2000, 20, 23}, {2001, 20, 23}, {2002, 21, 23},
    {2003, 21, 23}, {2004, 20, 23}, {2005, 20, 23}, {2006, 21, 23}, {2007, 21, 23},
    {2008, 20, 23}, {2009, 20, 23}, {2010, 21, 23}, {2011, 21, 23}, {2012, 20, 22},
    {2013, 20, 23}, {2014, 21, 23}, {2015, 21, 23}, {2016, 20, 22}, {2017, 20, 23},
    {2018, 21, 23}, {2019, 21, 23}, {2020, 20, 22}, {2021, 20, 23}, {2022, 21, 23},
    {2023, 21, 23}, {2024, 20, 22}, {2025, 20, 23}, {2026, 20, 23}, {2027, 21, 23},
};
// clang-format on

int FirstWeekdayOnOrAfter(int32_t year, int32_t month, int day, int weekday) {
    const int w = DayValue(year, month, day, kDayValueWeekday); // 0..6
    return day + (weekday - w + 7) % 7;
}

int DayOfRule(const HolidayRule &rule, int32_t year) {
    switch (rule.Rule) {
    case DateRule::Fixed:
        return rule.Value;
    case DateRule::NthMonday:
        return FirstWeekdayOnOrAfter(year, rule.Month, 1, 1) + 7 * (rule.Value - 1);
    case DateRule::Equinox:
        return EquinoxDay(year, rule.Month == 3 ? Equinox::Vernal : Equinox::Autumnal);
    }
    return 0;
}

struct DaySlot {
    bool Holiday = false;
    HolidayKind Kind = HolidayKind::National;
    std::string_view Name;
};

// Day of the year 1..366 to month and day.
void MonthDayOf(int32_t year, int dayOfYear, int16_t &month, int16_t &day) {
    int m = 1;
    while (dayOfYear > DaysInMonth(year, m)) {
        dayOfYear -= DaysInMonth(year, m);
        ++m;
    }
    month = static_cast<int16_t>(m);
    day = static_cast<int16_t>(dayOfYear);
}

} // namespace

std::span<const AnnouncedEquinoxDays> AnnouncedEquinoxes() {
    return kAnnounced;
}

// The approximation in wide use for the Japanese equinox days: the day of the
// month drifts by 0.242194 a year (the tropical year's excess over 365 days) and
// falls back one day with each leap year. Constants by span of years:
//   1900-1979  vernal 20.8357, autumnal 23.2588, leap count (Y - 1983) / 4
//   1980-2099  vernal 20.8431, autumnal 23.2488, leap count (Y - 1980) / 4
//   2100-2150  vernal 21.8510, autumnal 24.2488, leap count (Y - 1980) / 4
// The leap count is cut towards zero; before 1980 it is negative, and cutting
// towards minus infinity would miss the announced days of e.g. 1948 and 1978.
// It gives every announced day of 1948-2027, and for 2028-2100 the day of the
// equinox moment in Japan Standard Time by Meeus's algorithm (Astronomical
// Algorithms, chapter 27). The closest call is 2074, autumnal, a few minutes after
// midnight on the 23rd: the announcement for that year may differ.
int EquinoxDayByFormula(int32_t year, Equinox which) {
    const bool vernal = which == Equinox::Vernal;
    double base;
    int32_t leaps;
    if (year < 1900 || year > 2150)
        return 0;
    if (year <= 1979) {
        base = vernal ? 20.8357 : 23.2588;
        leaps = (year - 1983) / 4; // C++ division cuts towards zero
    } else {
        base = year <= 2099 ? (vernal ? 20.8431 : 23.2488) : (vernal ? 21.8510 : 24.2488);
        leaps = (year - 1980) / 4;
    }
    return static_cast<int>(std::floor(base + 0.242194 * (year - 1980) - leaps));
}

int EquinoxDay(int32_t year, Equinox which) {
    for (const AnnouncedEquinoxDays &entry : kAnnounced)
        if (entry.Year == year)
            return which == Equinox::Vernal ? entry.Vernal : entry.Autumnal;
    return EquinoxDayByFormula(year, which);
}

std::vector<JapaneseHoliday> JapaneseHolidays(int32_t year) {
    std::vector<JapaneseHoliday> result;
    if (year < kFirstHolidayYear || year > kLastHolidayYear)
        return result;

    // Slots 1..366 by day of the year; 0 and 367 stay empty so that neighbours
    // of the first and last day can be looked at (no holiday rule ever reaches
    // over the turn of a year).
    std::array<DaySlot, 368> slots{};
    std::array<int, 13> monthStart{}; // day of the year before the 1st of each month
    for (int m = 2; m <= 12; ++m)
        monthStart[m] = monthStart[m - 1] + DaysInMonth(year, m - 1);
    const int daysInYear = monthStart[12] + 31;
    const auto keyOf = [&](int dayOfYear) {
        int16_t month, day;
        MonthDayOf(year, dayOfYear, month, day);
        return DateKey(year, month, day);
    };
    const auto weekdayOf = [&](int dayOfYear) {
        return DayValue(year, 1, dayOfYear, kDayValueWeekday); // 0..6, days count on
    };
    const auto isNational = [&](int dayOfYear) {
        return slots[dayOfYear].Holiday && slots[dayOfYear].Kind == HolidayKind::National;
    };

    for (const HolidayRule &rule : kHolidayRules) {
        if (year < rule.FirstYear || year > rule.LastYear)
            continue;
        const int dayOfYear = monthStart[rule.Month] + DayOfRule(rule, year);
        if (keyOf(dayOfYear) < kActInForce)
            continue;
        slots[dayOfYear] = {true, HolidayKind::National, rule.Name};
    }

    // Substitute holidays, in date order so that a later one sees earlier ones.
    for (int d = 1; d <= daysInYear; ++d) {
        if (!isNational(d) || weekdayOf(d) != 0 || keyOf(d) < kSubstituteInForce)
            continue;
        int next = d + 1;
        if (year >= kNearestFreeDayYear) {
            while (isNational(next))
                ++next;
        } else if (isNational(next)) {
            continue; // until 2006 only the day after, which is a holiday already
        }
        if (next <= daysInYear && !slots[next].Holiday)
            slots[next] = {true, HolidayKind::Substitute, kSubstituteHolidayName};
    }

    for (int d = 2; d < daysInYear; ++d) {
        if (slots[d].Holiday || keyOf(d) < kCitizensInForce)
            continue;
        if (year < kNearestFreeDayYear && weekdayOf(d) == 0)
            continue;
        if (isNational(d - 1) && isNational(d + 1))
            slots[d] = {true, HolidayKind::Citizens, kCitizensHolidayName};
    }

    for (int d = 1; d <= daysInYear; ++d) {
        if (!slots[d].Holiday)
            continue;
        JapaneseHoliday holiday{static_cast<int16_t>(year), 0, 0, slots[d].Kind, slots[d].Name};
        MonthDayOf(year, d, holiday.Month, holiday.Day);
        result.push_back(holiday);
    }
    return result;
}

std::vector<JapaneseHoliday> JapaneseHolidaysOfMonth(int32_t year, int32_t month) {
    std::vector<JapaneseHoliday> result;
    for (const JapaneseHoliday &holiday : JapaneseHolidays(year))
        if (holiday.Month == month)
            result.push_back(holiday);
    return result;
}

std::optional<JapaneseHoliday> JapaneseHolidayOn(int32_t year, int32_t month, int32_t day) {
    for (const JapaneseHoliday &holiday : JapaneseHolidays(year))
        if (holiday.Month == month && holiday.Day == day)
            return holiday;
    return std::nullopt;
}

} // namespace qmx
