#include "calendar/lunisolar.h"

#include <algorithm>

#include "calendar/dates.h"

namespace qmx {
namespace {

constexpr LunisolarMonthStart kMonthStarts[] = {
#include "calendar/lunisolar_table.inc"
};

// Days since 1970-01-01 (Hinnant's days_from_civil): the table's own count,
// so that a lookup is one binary search over integers.
constexpr int32_t DaysFromCivil(int32_t y, int32_t m, int32_t d) {
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;                                   // 0..399
    const int32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1; // 0..365
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // 0..146096
    return era * 146097 + doe - 719468;
}

constexpr std::size_t kMonthCount = std::size(kMonthStarts);

constexpr std::array<int32_t, kMonthCount> kStartDays = [] {
    std::array<int32_t, kMonthCount> days{};
    for (std::size_t i = 0; i < kMonthCount; ++i)
        days[i] = DaysFromCivil(kMonthStarts[i].Year, kMonthStarts[i].Month, kMonthStarts[i].Day);
    return days;
}();

constexpr int32_t kFirstDay = DaysFromCivil(kLunisolarFirstYear, 1, 1);
constexpr int32_t kLastDay = DaysFromCivil(kLunisolarLastYear, 12, 31);

static_assert(kStartDays.front() <= kFirstDay && kStartDays.back() > kLastDay,
              "the table covers every day of the range and closes its last month");
static_assert(std::is_sorted(kStartDays.begin(), kStartDays.end()));

bool IsValidDate(int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Index of the month holding the day; the day lies in kFirstDay..kLastDay.
std::size_t MonthIndexOf(int32_t days) {
    const auto next = std::upper_bound(kStartDays.begin(), kStartDays.end(), days);
    return static_cast<std::size_t>(next - kStartDays.begin()) - 1;
}

} // namespace

std::span<const LunisolarMonthStart> LunisolarMonthStarts() {
    return kMonthStarts;
}

std::optional<LunisolarDate> LunisolarDateOf(int year, int month, int day) {
    if (year < kLunisolarFirstYear || year > kLunisolarLastYear || !IsValidDate(year, month, day))
        return std::nullopt;
    const int32_t days = DaysFromCivil(year, month, day);
    const std::size_t i = MonthIndexOf(days);
    return LunisolarDate{kMonthStarts[i].LunarMonth, kMonthStarts[i].Leap,
                         days - kStartDays[i] + 1};
}

std::string_view LunisolarRokuyo(int year, int month, int day) {
    const auto date = LunisolarDateOf(year, month, day);
    return date ? RokuyoLabels[RokuyoDigitOf(*date)] : std::string_view{};
}

void FillLunisolarRokuyo(int year, int month, int days, std::array<std::string_view, 32> &labels) {
    labels.fill({});
    if (year < kLunisolarFirstYear || year > kLunisolarLastYear || month < 1 || month > 12)
        return;
    days = std::clamp(days, 0, DaysInMonth(year, month));
    if (days == 0)
        return;
    // One search for the first of the month, then the digit rises by one a day
    // and restarts at each month start.
    int32_t today = DaysFromCivil(year, month, 1);
    std::size_t i = MonthIndexOf(today);
    int digit = (kMonthStarts[i].LunarMonth + (today - kStartDays[i] + 1) + 4) % 6;
    for (int d = 1; d <= days; ++d, ++today) {
        if (today == kStartDays[i + 1]) {
            ++i;
            digit = (kMonthStarts[i].LunarMonth + 5) % 6;
        }
        labels[d] = RokuyoLabels[digit];
        digit = digit == 5 ? 0 : digit + 1;
    }
}

} // namespace qmx
