#include "app/model/calendar_option_values.h"

#include <optional>

#include "app/model/settings.h"
#include "calendar/lunisolar.h"
#include "calendar/present_holidays.h"

namespace velmarl {
namespace {

bool ReadOption(const char *key) {
    return ReadIni(kCalendarOptionsSection, key) == "True";
}

} // namespace

bool ReadRokuyoAllYears() {
    return ReadOption(kRokuyoAllYearsKey);
}

bool ReadPresentHolidays() {
    return ReadOption(kPresentHolidaysKey);
}

bool ReadMarkEntryDays() {
    return ReadOption(kMarkEntryDaysKey);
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

} // namespace velmarl
