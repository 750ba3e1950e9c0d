// The fixed public holidays: one month/day table for every year, every Sunday,
// and a Monday after a table day as its substitute.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

namespace detail {

// Takes text's leading character c, or the decimal number value without
// leading zeros, off its front.
constexpr bool Take(std::string_view &text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}
constexpr bool Take(std::string_view &text, int value) {
    std::size_t n = 0;
    int read = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        read = read * 10 + (text[n++] - '0');
    if (n == 0 || read != value || text.front() == '0')
        return false;
    text.remove_prefix(n);
    return true;
}

} // namespace detail

// Whether rules is head followed by every table day as "M/D" and the colour
// letter, in the table's order, separated by commas: a rule list that names
// the table, checked against it where it is written out.
constexpr bool ListsFixedHolidays(std::string_view rules, std::string_view head, char colour) {
    if (rules.substr(0, head.size()) != head)
        return false;
    rules.remove_prefix(head.size());
    for (std::size_t i = 0; FixedHolidays[i].Month != 0; ++i)
        if ((i > 0 && !detail::Take(rules, ',')) || !detail::Take(rules, FixedHolidays[i].Month) ||
            !detail::Take(rules, '/') || !detail::Take(rules, FixedHolidays[i].Day) ||
            !detail::Take(rules, colour))
            return false;
    return rules.empty();
}
static_assert(ListsFixedHolidays(
    "x1/1M,1/15M,2/11M,4/29M,5/3M,5/4M,5/5M,9/15M,10/10M,11/3M,11/23M,12/23M", "x", 'M'));
static_assert(!ListsFixedHolidays("x1/1M,1/15M", "x", 'M'));

// month * 256 + day, the key dates and table entries are compared by.
constexpr int32_t HolidayKey(int32_t month, int32_t day) {
    return month * 256 + day;
}

// True when the key is a table day, or the day after one and the date a Monday.
bool IsFixedHolidayKey(int32_t key, int weekday);

// 1 = holiday, 0 = working day; weekday always receives 0..6 (0 = Sunday).
int16_t IsPublicHoliday(int32_t year, int32_t month, int32_t day, int &weekday);

} // namespace qmx
