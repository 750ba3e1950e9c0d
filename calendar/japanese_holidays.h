// The public holidays of Japan under the National Holidays Act, from the day it
// came into force (1948-07-20) to 2100, each amendment from the day it took
// effect: the named holidays, substitute holidays and citizens' holidays.
// Independent of the control's fixed table (holidays.h), which callers keep.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qmx {

inline constexpr int32_t kFirstHolidayYear = 1948;
inline constexpr int32_t kLastHolidayYear = 2100;

inline constexpr std::string_view kSubstituteHolidayName = "振替休日";
inline constexpr std::string_view kCitizensHolidayName = "国民の休日";

enum class HolidayKind : uint8_t {
    National,   // a named day of the Act, or a one-off day made a holiday by law
    Substitute, // for a holiday that fell on a Sunday
    Citizens,   // a day between two holidays
};

struct JapaneseHoliday {
    int16_t Year;
    int16_t Month;
    int16_t Day;
    HolidayKind Kind;
    std::string_view Name; // official name, UTF-8; static storage

    bool operator==(const JapaneseHoliday &) const = default;
};

// The holidays of one year in date order; empty outside kFirstHolidayYear..kLastHolidayYear.
std::vector<JapaneseHoliday> JapaneseHolidays(int32_t year);

// The holidays of one month (1..12) in date order.
std::vector<JapaneseHoliday> JapaneseHolidaysOfMonth(int32_t year, int32_t month);

// The holiday on a date, if it is one.
std::optional<JapaneseHoliday> JapaneseHolidayOn(int32_t year, int32_t month, int32_t day);

enum class Equinox : uint8_t { Vernal, Autumnal };

// The day of March (vernal) or September (autumnal) of the equinox day: the
// announced day where the year has one, else EquinoxDayByFormula.
int EquinoxDay(int32_t year, Equinox which);

// The approximation used for years without an announced day; 0 outside 1900..2150.
int EquinoxDayByFormula(int32_t year, Equinox which);

struct AnnouncedEquinoxDays {
    int16_t Year;
    int8_t Vernal;   // day of March
    int8_t Autumnal; // day of September
};

// Every year whose equinox days have been announced, in year order.
std::span<const AnnouncedEquinoxDays> AnnouncedEquinoxes();

} // namespace qmx
