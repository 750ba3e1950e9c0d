#include "app/window/month_calendars.h"

#include "app/model/calendar_option_values.h"
#include "app/window/frm_main.h"

namespace velmarl {

// The calendars' properties take what is set here, their results dropped
// with (void): months of the years 1..9999 (MonthCursor goes to no other),
// SpecialDays texts their rule reader accepts and a cursor on a day of the
// month shown. The one refusal is a neighbour of the first or last month:
// year 0 or 10000 is refused and that calendar keeps its year, taking the
// month, and a click on it moves nothing (the step past the end is refused).

std::optional<EquinoxDays> ComputeEquinoxDays(int year) {
    const double years = year - 1980;
    if (year >= 1900 && year <= 1979) {
        const int q = (year - 1983) / 4; // negative here; cut towards zero
        return EquinoxDays{static_cast<int16_t>(20.8357 + 0.242194 * years - q),
                           static_cast<int16_t>(23.2588 + 0.242194 * years - q)};
    }
    if (year >= 1980 && year <= 2078) {
        const int q = (year - 1980) / 4;
        return EquinoxDays{static_cast<int16_t>(20.8431 + 0.242194 * years - q),
                           static_cast<int16_t>(23.2488 + 0.242194 * years - q)};
    }
    return std::nullopt;
}

std::string CalendarSpecialDays(const EquinoxDays &equinox) {
    std::string text = kFixedSpecialDays;
    if (equinox.Spring > 0 && equinox.Autumn > 0)
        text +=
            ",3/" + std::to_string(equinox.Spring) + "M,9/" + std::to_string(equinox.Autumn) + "M";
    return text;
}

MonthCalendars::MonthCalendars(forms::Form &form, const ProgramState &state, const MonthFile &month,
                               const RokuyoLabels &labels)
    : form_(form), state_(state), month_(month), labels_(labels) {}

forms::Control &MonthCalendars::Calendar(int index) {
    return form_(frm_main::QMXlndr, index);
}

void MonthCalendars::SetFonts() {
    bool refused = false;
    for (int i = 0; i < kCalendars && !refused; ++i)
        for (const char *property : {"MonthFontName", "DayFontName"})
            if (!Calendar(i).Set(property, "Times New Roman"))
                refused = true;
    if (!refused)
        return;
    // The last choice: refused too, the control keeps its own font.
    for (int i = 0; i < kCalendars; ++i)
        for (const char *property : {"MonthFontName", "DayFontName"})
            (void)Calendar(i).Set(property, "ＭＳ 明朝");
}

void MonthCalendars::Setup(int year, int month, int day) {
    if (const std::optional<EquinoxDays> days = ComputeEquinoxDays(year))
        equinox_ = *days; // other years keep the days last computed
    int years[kCalendars], months[kCalendars];
    for (int i = 0; i < kCalendars; ++i) {
        const YearMonth shown = StepMonth(year, month, i - 1);
        years[i] = shown.year;
        months[i] = shown.month;
    }
    const std::string special = CalendarSpecialDays(equinox_);
    const bool present = state_.Options.PresentHolidays;
    for (int i = 0; i < kCalendars; ++i)
        (void)Calendar(i).Set("SpecialDays",
                              CalendarSpecialDaysOf(years[i], months[i], special, present));
    for (int i = 0; i < kCalendars; ++i) {
        (void)Calendar(i).Set("Year", years[i]);
        (void)Calendar(i).Set("Month", months[i]);
    }
    // The middle calendar shows the month that is loading, perhaps not yet
    // the model's.
    const std::string text =
        std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
    for (int i = 0; i < kCalendars; ++i)
        (void)Calendar(i).Set("CursorPos", text);
}

} // namespace velmarl
