// The SpecialDays text that makes a calendar of one month show today's public
// holidays of Japan over the control's own fixed colouring.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qmx {

// "(Sat)B", then "Y/M/DM" for each holiday of the month, then, for each day that
// the fixed colouring shows in HolidayColor though it is neither a holiday now nor
// a Sunday, "Y/M/DB" on a Saturday and "Y/M/DK" otherwise. None for a year
// outside kFirstHolidayYear..kLastHolidayYear or a month outside 1..12, where
// the holidays are not known: keep the fixed colouring there.
std::optional<std::string> PresentHolidaysSpecialDays(int32_t year, int32_t month);

} // namespace qmx
