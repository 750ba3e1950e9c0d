/*
 * Answers what the local date and time is, from the system or from a moment set earlier. A set
 * moment is kept as a plain count of local seconds, and a running clock adds the steady time
 * passed since it was set. That state is shared by all threads, so it is read and written only
 * under clockMutex. Parsing and day arithmetic go through the same count of seconds, which also
 * yields the weekday.
 */
#include "platform/system/clock.h"

#include "base/civil_days.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

std::mutex clockMutex;
bool clockSet = false;
bool clockRunning = false;
int64_t setSeconds = 0; // the set moment as seconds since 1970-01-01 00:00 local
std::chrono::steady_clock::time_point setAt;

LocalDateTime FromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a moment before 1970 leaves a negative rest: -1 gives day
    // 0, rest -1, corrected here to day -1, rest 86399, which is 23:59:59.
    if (rest < 0)
        rest += 86400, --days;
    const base::CivilDate date = base::CivilFromDays(days);
    LocalDateTime t;
    t.Year = static_cast<int16_t>(date.Year);
    t.Month = static_cast<int16_t>(date.Month);
    t.Day = static_cast<int16_t>(date.Day);
    t.Hour = static_cast<int16_t>(rest / 3600);
    t.Minute = static_cast<int16_t>(rest / 60 % 60);
    t.Second = static_cast<int16_t>(rest % 60);
    t.DayOfWeek = static_cast<int16_t>(base::WeekdayOfDays(days));
    return t;
}

// Ignores DayOfWeek, so a round trip through FromSeconds replaces a wrong or unset one.
int64_t ToSeconds(const LocalDateTime &t) {
    return base::DaysFromCivil(t.Year, t.Month, t.Day) * 86400 + t.Hour * 3600 + t.Minute * 60 +
           t.Second;
}

bool IsValid(const LocalDateTime &t) {
    if (t.Year < base::kFirstYear || t.Year > base::kLastYear || t.Day < 1 ||
        t.Day > base::DaysInMonth(t.Year, t.Month))
        return false;
    return t.Hour >= 0 && t.Hour < 24 && t.Minute >= 0 && t.Minute < 60 && t.Second >= 0 &&
           t.Second < 60;
}

LocalDateTime SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    LocalDateTime t;
    t.Year = static_cast<int16_t>(tm.tm_year + 1900);
    t.Month = static_cast<int16_t>(tm.tm_mon + 1);
    t.Day = static_cast<int16_t>(tm.tm_mday);
    t.Hour = static_cast<int16_t>(tm.tm_hour);
    t.Minute = static_cast<int16_t>(tm.tm_min);
    t.Second = static_cast<int16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec); // a leap second
    t.DayOfWeek = static_cast<int16_t>(tm.tm_wday);
    return t;
}

// Takes exactly that many characters and moves text past them only on success. The end pointer is
// compared because from_chars stops quietly at the first non-digit: "1:" would otherwise pass as
// 1.
bool ReadNumber(std::string_view &text, std::size_t digits, int &value) {
    if (text.size() < digits)
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + digits, value);
    if (ec != std::errc{} || ptr != text.data() + digits)
        return false;
    text.remove_prefix(digits);
    return true;
}

bool Expect(std::string_view &text, std::string_view options) {
    if (text.empty() || options.find(text[0]) == std::string_view::npos)
        return false;
    text.remove_prefix(1);
    return true;
}

} // namespace

LocalDateTime CurrentLocalTime() {
    std::lock_guard lock(clockMutex);
    if (!clockSet)
        return SystemLocalTime();
    int64_t seconds = setSeconds;
    // The steady clock keeps a running clock unaffected by changes to the system time; part
    // seconds are cut off, so 1.9 s counts as 1.
    if (clockRunning)
        seconds += std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::steady_clock::now() - setAt)
                       .count();
    return FromSeconds(seconds);
}

bool SetClock(const LocalDateTime &moment, bool running) {
    // Checked before anything is stored, so a refused moment leaves the earlier clock in force.
    if (!IsValid(moment))
        return false;
    std::lock_guard lock(clockMutex);
    clockSet = true;
    clockRunning = running;
    setSeconds = ToSeconds(moment);
    setAt = std::chrono::steady_clock::now();
    return true;
}

void ResetClock() {
    std::lock_guard lock(clockMutex);
    clockSet = false;
}

std::optional<LocalDateTime> ParseClockText(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadNumber(text, 4, y) || !Expect(text, "/-") || !ReadNumber(text, 2, mo) ||
        !Expect(text, "/-") || !ReadNumber(text, 2, d))
        return std::nullopt;
    // A date alone keeps the zeros, midnight. Once anything follows, hour and minute are both
    // required, seconds are optional, and leftover text is refused.
    if (!text.empty()) {
        if (!Expect(text, " T") || !ReadNumber(text, 2, h) || !Expect(text, ":") ||
            !ReadNumber(text, 2, mi))
            return std::nullopt;
        if (!text.empty() && (!Expect(text, ":") || !ReadNumber(text, 2, s)))
            return std::nullopt;
        if (!text.empty())
            return std::nullopt;
    }
    LocalDateTime t;
    t.Year = static_cast<int16_t>(y);
    t.Month = static_cast<int16_t>(mo);
    t.Day = static_cast<int16_t>(d);
    t.Hour = static_cast<int16_t>(h);
    t.Minute = static_cast<int16_t>(mi);
    t.Second = static_cast<int16_t>(s);
    if (!IsValid(t))
        return std::nullopt;
    return FromSeconds(ToSeconds(t)); // fills DayOfWeek
}

// Counts days of 86400 local seconds with no time zone involved, so daylight saving cannot shift
// the hour: January 31 23:00 plus 1 is February 1 23:00.
LocalDateTime AddDays(const LocalDateTime &moment, int days) {
    return FromSeconds(ToSeconds(moment) + int64_t{days} * 86400);
}

} // namespace platform
