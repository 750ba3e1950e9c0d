// The two calendar items of the Option menu: six-day labels for every year the
// lunisolar table covers, and today's public holidays in the three calendars.
// Each is ticked from the settings at load and stored at exit, as the start-up
// time option is; unticked, the program shows what it always did.
#pragma once

#include <string>

#include "app/rokuyo.h"
#include "platform/forms/forms.h"

namespace velmarl {

class MainWindow;

// FrmMain's menu items and their keys in [VELMARL].
inline constexpr char kRokuyoAllYearsItem[] = "mnuRokuyoAll";
inline constexpr char kPresentHolidaysItem[] = "mnuPresentHoliday";
inline constexpr char kRokuyoAllYearsKey[] = "RokuyoAllYears";
inline constexpr char kPresentHolidaysKey[] = "PresentHolidays";

// The stored options: "True" ticks, anything else (a missing key too) does not.
bool ReadRokuyoAllYears();
bool ReadPresentHolidays();

// Whether the item is ticked; false on a form without it.
bool OptionTicked(forms::Form &form, const char *item);

// Load: both ticks from the settings. Unload: both ticks to the settings.
void LoadCalendarOptions(forms::Form &form);
void WriteCalendarOptions(forms::Form &form);

// The six-day labels of a month: the built-in tables for their years; with
// allYears, the computed labels for every other year of the lunisolar table.
void FillShownRokuyo(int year, int month, int days, bool allYears, RokuyoLabels &labels);

// The SpecialDays text of a calendar showing year/month: with present, today's
// holidays of that month; otherwise, and where those are not known, fixed.
std::string CalendarSpecialDaysOf(int year, int month, const std::string &fixed, bool present);

// Clicks of the two items: the tick toggles and applies at once, the six-day
// labels to the grid's date cells, the holidays to the three calendars; the
// shown day and the month as edited stay.
void BindCalendarOptions(forms::Form &form, MainWindow &window);

} // namespace velmarl
