// Japanese date formats and the two-digit number format.
#include "platform/forms/format.h"
#include "platform/system/clock.h"

#include "base/civil_days.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

namespace forms {
namespace {

// Pads with leading zeros up to width, which is a minimum: Digits(5, 2) gives "05", while
// Digits(123, 2) keeps all three digits.
std::string Digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// Ignores case in the pattern only, so word must be given in lower case. The caller keeps at
// within the pattern, as the unsigned subtraction would wrap round beyond its end.
bool Matches(std::string_view pattern, std::size_t at, std::string_view word) {
    if (pattern.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(pattern[at + i])) != word[i])
            return false;
    return true;
}

std::size_t Run(std::string_view pattern, std::size_t at, char c) {
    std::size_t n = 0;
    while (at + n < pattern.size() &&
           std::tolower(static_cast<unsigned char>(pattern[at + n])) == c)
        ++n;
    return n;
}

} // namespace

DateTime Now() {
    const LocalDateTime t = platform::CurrentLocalTime();
    return DateTime{t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second};
}

int Weekday(int year, int month, int day) {
    return base::WeekdayOf(year, month, day);
}

// The named formats are compared whole and with their exact case. Any other pattern is read from
// left to right, its field letters in either case.
std::string Format(const DateTime &when, std::string_view pattern) {
    if (pattern == "Long Date")
        return std::to_string(when.year) + "年" + std::to_string(when.month) + "月" +
               std::to_string(when.day) + "日";
    if (pattern == "Short Date")
        return Digits(when.year, 4) + "/" + Digits(when.month, 2) + "/" + Digits(when.day, 2);
    if (pattern == "Short Time")
        return Digits(when.hour, 2) + ":" + Digits(when.minute, 2);
    if (pattern == "Long Time")
        return std::to_string(when.hour) + ":" + Digits(when.minute, 2) + ":" +
               Digits(when.second, 2);

    std::string out;
    bool afterHour = false; // m right after h is the minute
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        if (pattern[i] == '"') {
            // A quote left open takes the rest of the pattern as literal text. The quotes
            // themselves are dropped.
            const std::size_t close = pattern.find('"', i + 1);
            const std::size_t stop = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop == pattern.size() ? stop : stop + 1;
            continue;
        }
        // Tested before "aaa", which would also match here and leave the fourth a as a literal.
        if (Matches(pattern, i, "aaaa")) {
            out += base::kWeekdayLongNames[Weekday(when.year, when.month, when.day)];
            i += 4;
            continue;
        }
        if (Matches(pattern, i, "aaa")) {
            out += base::kWeekdayNames[Weekday(when.year, when.month, when.day)];
            i += 3;
            continue;
        }
        const std::size_t n = c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's'
                                  ? Run(pattern, i, c)
                                  : 0;
        if (n == 0) {
            out += pattern[i++];
            continue;
        }
        const int width = n >= 2 ? 2 : 1;
        switch (c) {
        case 'y':
            // One or two y give the last two digits, so 2005 becomes "05"; three or more give the
            // whole year.
            out += n >= 3 ? std::to_string(when.year) : Digits(when.year % 100, 2);
            break;
        case 'm':
            out += Digits(afterHour ? when.minute : when.month, width);
            break;
        case 'd':
            out += Digits(when.day, width);
            break;
        case 'h':
            out += Digits(when.hour, width);
            break;
        case 'n':
            out += Digits(when.minute, width);
            break;
        case 's':
            out += Digits(when.second, width);
            break;
        }
        // Only a field letter changes this; quoted text, weekday names and other characters leave
        // it as it was. In "yyyy/mm/dd hh:mm" the first mm is therefore the month and the second
        // the minute.
        afterHour = c == 'h';
        i += n;
        // A separator between the hour and its minute keeps m a minute.
        while (afterHour && i < pattern.size() && pattern[i] == ':') {
            out += ':';
            ++i;
        }
    }
    return out;
}

std::string Format(int64_t number, std::string_view pattern) {
    if (pattern.empty() || pattern.find_first_not_of("0#") != std::string_view::npos)
        return std::to_string(number);
    // Only the number of zeros counts, not their place: "0#" and "#0" both ask for at least one
    // digit.
    const int zeros = static_cast<int>(std::count(pattern.begin(), pattern.end(), '0'));
    std::string digits = std::to_string(number);
    // The sign comes off before padding so that it takes no digit's place: -7 by "00" becomes "7",
    // then "07", then "-07". Working on the text also spares negating the lowest int64_t, which
    // would overflow.
    if (number < 0)
        digits.erase(0, 1);
    if (static_cast<int>(digits.size()) < zeros)
        digits.insert(0, static_cast<std::size_t>(zeros) - digits.size(), '0');
    return number < 0 ? "-" + digits : digits;
}

} // namespace forms
