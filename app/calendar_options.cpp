#include "app/calendar_options.h"

#include <optional>

#include "app/main_window.h"
#include "app/settings.h"
#include "calendar/lunisolar.h"
#include "calendar/present_holidays.h"

namespace velmarl {
namespace {

constexpr char kSection[] = "VELMARL";

bool ReadOption(const char *key) {
    return ReadIni(kSection, key) == "True";
}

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

bool ReadRokuyoAllYears() {
    return ReadOption(kRokuyoAllYearsKey);
}

bool ReadPresentHolidays() {
    return ReadOption(kPresentHolidaysKey);
}

bool OptionTicked(forms::Form &form, const char *item) {
    const forms::Control *menu = form.Find(item);
    return menu && menu->Bool("Checked");
}

void LoadCalendarOptions(forms::Form &form) {
    SetTick(form, kRokuyoAllYearsItem, ReadRokuyoAllYears());
    SetTick(form, kPresentHolidaysItem, ReadPresentHolidays());
}

void WriteCalendarOptions(forms::Form &form) {
    WriteIni(kSection, kRokuyoAllYearsKey,
             OptionTicked(form, kRokuyoAllYearsItem) ? "True" : "False");
    WriteIni(kSection, kPresentHolidaysKey,
             OptionTicked(form, kPresentHolidaysItem) ? "True" : "False");
}

void FillShownRokuyo(int year, int month, int days, bool allYears, RokuyoLabels &labels) {
    // The tables stay the source of their own years, ticked or not.
    if (!allYears || (year >= kRokuyoFirstYear && year <= kRokuyoLastYear)) {
        FillRokuyo(year, month, days, labels);
        return;
    }
    qmx::FillLunisolarRokuyo(year, month, days, labels);
}

std::string CalendarSpecialDaysOf(int year, int month, const std::string &fixed, bool present) {
    if (!present)
        return fixed;
    std::optional<std::string> text = qmx::PresentHolidaysSpecialDays(year, month);
    return text ? std::move(*text) : fixed;
}

void BindCalendarOptions(forms::Form &form, MainWindow &window) {
    form.On(kRokuyoAllYearsItem, "Click", [&form, &window](forms::Event &) {
        Toggle(form, kRokuyoAllYearsItem);
        window.RefreshDateCells();
    });
    form.On(kPresentHolidaysItem, "Click", [&form, &window](forms::Event &) {
        Toggle(form, kPresentHolidaysItem);
        window.SetupCalendars();
    });
}

} // namespace velmarl
