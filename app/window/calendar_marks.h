// The days with an entry, as the calendar control takes them through its own
// message (README: "QMXCalendar's own message").
#pragma once

#include <cstdint>

#include "app/model/month_file.h"
#include "control/qmxlndr.h"

namespace velmarl {

// The control's message: wparam year * 100 + month (0 clears), lparam a bit per day.
inline constexpr uint32_t kSetEntryDaysMessage = QMXM_SETENTRYDAYS;

// Bit d - 1 for each day d of the month whose text holds more than line ends.
uint32_t EntryDayBits(const MonthFile &month);

} // namespace velmarl
