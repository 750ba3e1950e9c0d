// The two calendar items of the Option menu: six-day labels for every year the
// lunisolar table covers, and today's public holidays in the three calendars.
// Each is ticked from the settings at load (ticked where they say nothing) and
// stored at exit, as the start-up time option is; unticked, the program shows
// the fixed holidays and the labels of the built-in tables alone.
#pragma once

#include <string>

#include "app/model/calendar_option_values.h"
#include "app/window/frm_main.h"
#include "platform/forms/forms.h"

namespace velmarl {

class MainWindow;

// The option items are FrmMain's (frm_main.h); their keys and values:
// calendar_option_values.h.

// Whether the item is ticked; false on a form without it.
bool OptionTicked(forms::Form &form, const char *item);

// Load: both ticks from the settings. Unload: both ticks to the settings.
void LoadCalendarOptions(forms::Form &form);
void WriteCalendarOptions(forms::Form &form);

// Clicks of the two items: the tick toggles and applies at once, the six-day
// labels to the grid's date cells, the holidays to the three calendars and
// the date cells' colours; the shown day and the month as edited stay.
void BindCalendarOptions(forms::Form &form, MainWindow &window);

} // namespace velmarl
