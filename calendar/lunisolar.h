// The traditional lunisolar calendar of Japan for 1873-01-01..2100-12-31 and
// the six-day labels (rokuyo) that follow from it, from a table of month starts
// computed once from the Sun and the Moon (tools/lunisolar_generator).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qmx {

inline constexpr int kLunisolarFirstYear = 1873;
inline constexpr int kLunisolarLastYear = 2100;

// The six labels by digit.
inline constexpr std::array<std::string_view, 6> kRokuyoLabels{"先勝", "友引", "先負",
                                                               "仏滅", "大安", "赤口"};

struct LunisolarDate {
    int Month = 0; // 1..12; a leap month carries the number of the month it repeats
    bool Leap = false;
    int Day = 0; // 1..30
};

// One row of the table: the civil day a lunar month begins on.
struct LunisolarMonthStart {
    int16_t Year;
    uint8_t Month, Day;
    uint8_t LunarMonth;
    bool Leap;
};

// Every month start from the month holding 1873-01-01 to the first month that
// begins after 2100-12-31, in order.
std::span<const LunisolarMonthStart> LunisolarMonthStarts();

// The lunisolar date of a civil date, or nothing outside 1873-01-01..2100-12-31
// or for a date that does not exist.
std::optional<LunisolarDate> LunisolarDateOf(int year, int month, int day);

// (month + day + 4) mod 6, 0..5; a leap month counts as the month it repeats.
inline int RokuyoDigitOf(const LunisolarDate &date) {
    return (date.Month + date.Day + 4) % 6;
}

// The six-day label of a civil date, or an empty text where the table has none.
std::string_view LunisolarRokuyo(int year, int month, int day);

// The labels of days 1..days of a month into labels[1..days]; every other
// element, and every day outside the table, is left empty.
void FillLunisolarRokuyo(int year, int month, int days, std::array<std::string_view, 32> &labels);
// The same as strings, the shape of the program's label array.
void FillLunisolarRokuyo(int year, int month, int days, std::array<std::string, 32> &labels);

} // namespace qmx
