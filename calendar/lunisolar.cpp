#include "calendar/lunisolar.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "calendar/dates.h"

namespace qmx {
namespace {

constexpr LunisolarMonthStart kMonthStarts[] = {
#include "calendar/lunisolar_table.inc"
};

// Days since 1970-01-01 are the table's own count, so that a lookup is one
// binary search over integers.
constexpr int32_t DayNumber(int32_t y, int32_t m, int32_t d) {
    return static_cast<int32_t>(DaysFromCivil(y, m, d));
}

constexpr std::size_t kMonthCount = std::size(kMonthStarts);

constexpr std::array<int32_t, kMonthCount> kStartDays = [] {
    std::array<int32_t, kMonthCount> days{};
    for (std::size_t i = 0; i < kMonthCount; ++i)
        days[i] = DayNumber(kMonthStarts[i].Year, kMonthStarts[i].Month, kMonthStarts[i].Day);
    return days;
}();

constexpr int32_t kFirstDay = DayNumber(kLunisolarFirstYear, 1, 1);
constexpr int32_t kLastDay = DayNumber(kLunisolarLastYear, 12, 31);

static_assert(kStartDays.front() <= kFirstDay && kStartDays.back() > kLastDay,
              "the table covers every day of the range and closes its last month");
static_assert(std::is_sorted(kStartDays.begin(), kStartDays.end()));

bool IsValidDate(int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

constexpr int kCivilMonths = (kLunisolarLastYear - kLunisolarFirstYear + 1) * 12;

// For each civil month of the range, the index of the lunar month holding its
// first day; a lookup then steps over at most two starts (days 2 and 31).
constexpr std::array<uint16_t, kCivilMonths> kFirstOfMonthIndex = [] {
    std::array<uint16_t, kCivilMonths> index{};
    std::size_t i = 0;
    for (int n = 0; n < kCivilMonths; ++n) {
        const int32_t first = DayNumber(kLunisolarFirstYear + n / 12, n % 12 + 1, 1);
        while (kStartDays[i + 1] <= first)
            ++i;
        index[n] = static_cast<uint16_t>(i);
    }
    return index;
}();
static_assert(kMonthCount < 65536);

// Index of the month holding a valid date of the range.
std::size_t MonthIndexOf(int year, int month, int32_t days) {
    std::size_t i = kFirstOfMonthIndex[(year - kLunisolarFirstYear) * 12 + month - 1];
    while (kStartDays[i + 1] <= days)
        ++i;
    return i;
}

} // namespace

std::span<const LunisolarMonthStart> LunisolarMonthStarts() {
    return kMonthStarts;
}

std::optional<LunisolarDate> LunisolarDateOf(int year, int month, int day) {
    if (year < kLunisolarFirstYear || year > kLunisolarLastYear || !IsValidDate(year, month, day))
        return std::nullopt;
    const int32_t days = DayNumber(year, month, day);
    const std::size_t i = MonthIndexOf(year, month, days);
    return LunisolarDate{kMonthStarts[i].LunarMonth, kMonthStarts[i].Leap,
                         days - kStartDays[i] + 1};
}

std::string_view LunisolarRokuyo(int year, int month, int day) {
    const auto date = LunisolarDateOf(year, month, day);
    return date ? kRokuyoLabels[RokuyoDigitOf(*date)] : std::string_view{};
}

namespace {

void Clear(std::string_view &label) {
    label = {};
}
void Clear(std::string &label) {
    label.clear();
} // keeps the string's buffer

// One pass over the month for either kind of label array.
template <typename Labels> void FillMonth(int year, int month, int days, Labels &labels) {
    for (auto &label : labels)
        Clear(label);
    if (year < kLunisolarFirstYear || year > kLunisolarLastYear || month < 1 || month > 12)
        return;
    days = std::clamp(days, 0, DaysInMonth(year, month));
    if (days == 0)
        return;
    // The digit rises by one a day from the first of the month and restarts at
    // each month start.
    int32_t today = DayNumber(year, month, 1);
    std::size_t i = kFirstOfMonthIndex[(year - kLunisolarFirstYear) * 12 + month - 1];
    int digit = (kMonthStarts[i].LunarMonth + (today - kStartDays[i] + 1) + 4) % 6;
    for (int d = 1; d <= days; ++d, ++today) {
        if (today == kStartDays[i + 1]) {
            ++i;
            digit = (kMonthStarts[i].LunarMonth + 5) % 6;
        }
        labels[d] = kRokuyoLabels[digit];
        digit = digit == 5 ? 0 : digit + 1;
    }
}

} // namespace

void FillLunisolarRokuyo(int year, int month, int days, std::array<std::string_view, 32> &labels) {
    FillMonth(year, month, days, labels);
}

void FillLunisolarRokuyo(int year, int month, int days, std::array<std::string, 32> &labels) {
    FillMonth(year, month, days, labels);
}

} // namespace qmx
