#include "calendar/holidays.h"

#include "calendar/dates.h"

namespace qmx {

namespace {

// Bit d of entry m: m/d is a table day. The table read once, so that a date is
// answered by one look-up instead of a walk through it.
constexpr std::array<uint32_t, 13> kTableDays = [] {
    std::array<uint32_t, 13> days{};
    for (const FixedHoliday &entry : FixedHolidays) {
        if (entry.Month == 0)
            break;
        days[static_cast<std::size_t>(entry.Month)] |= uint32_t{1} << entry.Day;
    }
    return days;
}();

// A key is HolidayKey of its own month (key / 256) and day (key % 256).
bool IsTableKey(int64_t key) {
    if (key < 0)
        return false;
    const auto month = static_cast<std::size_t>(key >> 8);
    const auto day = static_cast<unsigned>(key & 0xFF);
    return month < kTableDays.size() && day < 32 && ((kTableDays[month] >> day) & 1u) != 0;
}

} // namespace

bool IsFixedHolidayKey(int32_t key, int weekday) {
    return IsTableKey(key) || (weekday == 1 && IsTableKey(int64_t{key} - 1));
}

int16_t IsPublicHoliday(int32_t year, int32_t month, int32_t day, int &weekday) {
    weekday = DayValue(year, month, day, kDayValueWeekday);
    if (weekday == 0)
        return 1;
    return IsFixedHolidayKey(HolidayKey(month, day), weekday) ? 1 : 0;
}

} // namespace qmx
