// Six-day labels (rokuyo) of the dates 1990..2009, from built-in year tables.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmarl {

inline constexpr int kRokuyoFirstYear = 1990;
inline constexpr int kRokuyoLastYear = 2009;

// The six labels by digit 0..5 are qmx::kRokuyoLabels (calendar/lunisolar.h).

// The digit 0..5 of a date, or nothing for a date outside 1990..2009 or no
// date at all (month outside 1..12, day outside the month).
std::optional<int> RokuyoDigit(int year, int month, int day);

// The label of a date; empty where RokuyoDigit gives nothing.
std::string_view RokuyoName(int year, int month, int day);

// The year's table: one digit character per day of the year (character 0 is
// 1 January); empty outside 1990..2009.
std::string_view RokuyoTable(int year);

// Labels of one month, element d for day d; element 0 and days without a
// label stay empty.
using RokuyoLabels = std::array<std::string, 32>;

// Fills labels for days 1..days of the month (the main window's RokuyoLabel
// for the shown month); every other element is emptied.
void FillRokuyo(int year, int month, int days, RokuyoLabels &labels);

} // namespace velmarl
