// The Option menu's ticks: the time typed into a new edit, six-day labels for
// every year the lunisolar table covers, today's public holidays in the three
// calendars and the marks of days with an entry. They live in ProgramState;
// the menu's check marks are drawn from them. Each is read from the settings
// at load (calendar_option_values.h gives the defaults) and stored at exit;
// unticked, the program shows the fixed holidays and the labels of the
// built-in tables alone.
#pragma once

#include <functional>

#include "app/model/calendar_option_values.h"
#include "app/model/program_state.h"
#include "platform/forms/forms.h"

namespace velmarl {

// Load: the ticks from the settings. Unload: the three calendar ticks to the
// settings (the time option goes with WriteShutdownSettings).
void LoadOptionTicks(OptionTicks &ticks);
void WriteCalendarOptions(const OptionTicks &ticks);

// The menu's check marks as the ticks say; an item the form lacks is skipped.
void ShowOptionTicks(forms::Form &form, const OptionTicks &ticks);

// What a change of a calendar tick redraws: the grid's date cells, the
// calendars' holidays (and the date cells' colours), their marks. The shown day and the month as
// edited stay.
struct OptionEffects {
    std::function<void()> Rokuyo, Holidays, Marks;
};

// Clicks of the four items: the tick toggles in ticks, the menu follows, and
// the change applies at once.
void BindOptionTicks(forms::Form &form, OptionTicks &ticks, OptionEffects effects);

} // namespace velmarl
