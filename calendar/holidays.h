// The fixed public holidays: one month/day table for every year, every Sunday,
// and a Monday after a table day as its substitute.
#pragma once

#include <array>
#include <cstdint>

namespace qmx {

struct FixedHoliday {
    int16_t Month;
    int16_t Day;
};

// Ended by an entry whose month is 0.
inline constexpr std::array<FixedHoliday, 13> FixedHolidays{{
    {1, 1},
    {1, 15},
    {2, 11},
    {4, 29},
    {5, 3},
    {5, 4},
    {5, 5},
    {9, 15},
    {10, 10},
    {11, 3},
    {11, 23},
    {12, 23},
    {0, 0},
}};

// month * 256 + day, the key dates and table entries are compared by.
constexpr int32_t HolidayKey(int32_t month, int32_t day) {
    return month * 256 + day;
}

// True when the key is a table day, or the day after one and the date a Monday.
bool IsFixedHolidayKey(int32_t key, int weekday);

// 1 = holiday, 0 = working day; weekday always receives 0..6 (0 = Sunday).
int16_t IsPublicHoliday(int32_t year, int32_t month, int32_t day, int &weekday);

} // namespace qmx
