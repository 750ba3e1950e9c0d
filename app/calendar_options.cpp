/*
 * Carries three menu ticks between the INI settings, the form and the main window.
 * LoadCalendarOptions fills the ticks from the settings, a click flips one and has the window redo
 * the part it affects, and WriteCalendarOptions stores them back. In between, the state lives in
 * each item's Checked property, so loading must come before writing, or the stored values are
 * replaced by whatever the form holds.
 */
#include "app/calendar_options.h"

#include "app/main_window.h"
#include "app/settings.h"

namespace velmarl {
namespace {

void SetTick(forms::Form &form, const char *item, bool ticked) {
    if (forms::Control *menu = form.Find(item))
        menu->Set("Checked", ticked);
}

bool Toggle(forms::Form &form, const char *item) {
    const bool ticked = !OptionTicked(form, item);
    SetTick(form, item, ticked);
    return ticked;
}

} // namespace

bool OptionTicked(forms::Form &form, const char *item) {
    const forms::Control *menu = form.Find(item);
    return menu && menu->Bool("Checked");
}

void LoadCalendarOptions(forms::Form &form) {
    SetTick(form, kRokuyoAllYearsItem, ReadRokuyoAllYears());
    SetTick(form, kPresentHolidaysItem, ReadPresentHolidays());
    SetTick(form, kMarkEntryDaysItem, ReadMarkEntryDays());
}

void WriteCalendarOptions(forms::Form &form) {
    WriteIni(kCalendarOptionsSection, kRokuyoAllYearsKey,
             OptionTicked(form, kRokuyoAllYearsItem) ? "True" : "False");
    WriteIni(kCalendarOptionsSection, kPresentHolidaysKey,
             OptionTicked(form, kPresentHolidaysItem) ? "True" : "False");
    WriteIni(kCalendarOptionsSection, kMarkEntryDaysKey,
             OptionTicked(form, kMarkEntryDaysItem) ? "True" : "False");
}

void BindCalendarOptions(forms::Form &form, MainWindow &window) {
    // The handlers keep references, so form and window must outlive them. The tick flips first, so
    // the window call already finds the new state.
    form.On(kRokuyoAllYearsItem, "Click", [&form, &window](forms::Event &) {
        Toggle(form, kRokuyoAllYearsItem);
        window.RefreshDateCells();
    });
    form.On(kPresentHolidaysItem, "Click", [&form, &window](forms::Event &) {
        Toggle(form, kPresentHolidaysItem);
        window.SetupCalendars();
    });
    form.On(kMarkEntryDaysItem, "Click", [&form, &window](forms::Event &) {
        Toggle(form, kMarkEntryDaysItem);
        window.UpdateEntryMarks();
    });
}

} // namespace velmarl
