/*
 * Moves the option ticks between the settings, the OptionTicks struct and the menu. The struct is
 * the one source: a click changes it first, then the menu is redrawn from it, then the option's
 * effect runs. Loading fills the struct only, so the menu needs ShowOptionTicks afterwards.
 */
#include "app/window/calendar_options.h"

#include <utility>

#include "app/dialogs/menu_commands.h"
#include "app/model/settings.h"
#include "app/window/frm_main.h"

namespace velmarl {

// A menu item's Checked takes any bool: the result is dropped with (void).
namespace {

void SetTick(forms::Form &form, const char *item, bool ticked) {
    if (forms::Control *menu = form.Find(item))
        (void)menu->Set("Checked", ticked);
}

const char *Stored(bool ticked) {
    return ticked ? "True" : "False";
}

} // namespace

void LoadOptionTicks(OptionTicks &ticks) {
    ticks.TimeAtEntryStart = ReadTimeIns();
    ticks.RokuyoAllYears = ReadRokuyoAllYears();
    ticks.PresentHolidays = ReadPresentHolidays();
    ticks.MarkEntryDays = ReadMarkEntryDays();
}

void WriteCalendarOptions(const OptionTicks &ticks) {
    WriteIni(kCalendarOptionsSection, kRokuyoAllYearsKey, Stored(ticks.RokuyoAllYears));
    WriteIni(kCalendarOptionsSection, kPresentHolidaysKey, Stored(ticks.PresentHolidays));
    WriteIni(kCalendarOptionsSection, kMarkEntryDaysKey, Stored(ticks.MarkEntryDays));
}

void ShowOptionTicks(forms::Form &form, const OptionTicks &ticks) {
    SetTick(form, frm_main::mnuStartTime, ticks.TimeAtEntryStart);
    SetTick(form, frm_main::mnuRokuyoAll, ticks.RokuyoAllYears);
    SetTick(form, frm_main::mnuPresentHoliday, ticks.PresentHolidays);
    SetTick(form, frm_main::mnuMarkEntryDays, ticks.MarkEntryDays);
}

void BindOptionTicks(forms::Form &form, OptionTicks &ticks, OptionEffects effects) {
    // The pointer to member lets one handler body serve every item; each binding differs only in
    // the field it flips and the effect it runs.
    const auto bind = [&form, &ticks](const char *item, bool OptionTicks::*tick,
                                      std::function<void()> apply) {
        // The handler holds form and ticks by reference, so both must live as long as it can be
        // clicked.
        form.On(item, frm_main::on::Click,
                [&form, &ticks, tick, apply = std::move(apply)](forms::Event &) {
                    // Flipped before apply runs, so that an effect reading the ticks sees the new
                    // value.
                    ticks.*tick = !(ticks.*tick);
                    ShowOptionTicks(form, ticks);
                    // The start time item is bound with an empty function, and calling an empty
                    // std::function throws.
                    if (apply)
                        apply();
                });
    };
    bind(frm_main::mnuStartTime, &OptionTicks::TimeAtEntryStart, {});
    bind(frm_main::mnuRokuyoAll, &OptionTicks::RokuyoAllYears, std::move(effects.Rokuyo));
    bind(frm_main::mnuPresentHoliday, &OptionTicks::PresentHolidays, std::move(effects.Holidays));
    bind(frm_main::mnuMarkEntryDays, &OptionTicks::MarkEntryDays, std::move(effects.Marks));
}

} // namespace velmarl
