#include "app/window/calendar_options.h"

#include "app/model/settings.h"
#include "app/window/frm_main.h"
#include "app/window/main_window.h"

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
    SetTick(form, frm_main::mnuRokuyoAll, ReadRokuyoAllYears());
    SetTick(form, frm_main::mnuPresentHoliday, ReadPresentHolidays());
    SetTick(form, frm_main::mnuMarkEntryDays, ReadMarkEntryDays());
}

void WriteCalendarOptions(forms::Form &form) {
    WriteIni(kCalendarOptionsSection, kRokuyoAllYearsKey,
             OptionTicked(form, frm_main::mnuRokuyoAll) ? "True" : "False");
    WriteIni(kCalendarOptionsSection, kPresentHolidaysKey,
             OptionTicked(form, frm_main::mnuPresentHoliday) ? "True" : "False");
    WriteIni(kCalendarOptionsSection, kMarkEntryDaysKey,
             OptionTicked(form, frm_main::mnuMarkEntryDays) ? "True" : "False");
}

void BindCalendarOptions(forms::Form &form, MainWindow &window) {
    form.On(frm_main::mnuRokuyoAll, frm_main::on::Click, [&form, &window](forms::Event &) {
        Toggle(form, frm_main::mnuRokuyoAll);
        window.RefreshDateCells();
    });
    form.On(frm_main::mnuPresentHoliday, frm_main::on::Click, [&form, &window](forms::Event &) {
        Toggle(form, frm_main::mnuPresentHoliday);
        window.SetupCalendars();
        window.RefreshDateCells(); // the date column's holiday colours
    });
    form.On(frm_main::mnuMarkEntryDays, frm_main::on::Click, [&form, &window](forms::Event &) {
        Toggle(form, frm_main::mnuMarkEntryDays);
        window.UpdateEntryMarks();
    });
}

} // namespace velmarl
