/*
 * Turns the argument list into an Invocation that says which command to run, or why none can.
 * ReadInvocation picks a reader by the first argument; the reader checks the number of values,
 * then the values themselves, and fills in the result only once they pass. Years, months and dates
 * come out parsed and within range, so the running code can loop over them directly, while the
 * holiday and match texts are passed on unread. Nothing is printed here and no state is kept
 * between calls.
 */
#include "tools/qmxdate_command.h"

#include <charconv>
#include <optional>

#include "calendar/dates.h"
#include "calendar/japanese_holidays.h"
#include "calendar/lunisolar.h"
#include "calendar/rule_list.h"

namespace qmxdate {
namespace {

using qmx::kFirstYear;
using qmx::kLastYear;

std::optional<int> ReadInt(std::string_view text) {
    int value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "12a" is refused by ptr != end and
    // an overflowing number by ec. A minus sign is accepted, so callers check the range.
    if (ec != std::errc{} || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// year/month/day written out in full; the year is taken as written.
std::optional<Date> ReadDate(std::string_view text) {
    const std::size_t first = text.find('/');
    // A missing first slash carries npos into second, so one test covers both. A third slash stays
    // in the day text, where ReadInt refuses it.
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto year = ReadInt(text.substr(0, first));
    const auto month = ReadInt(text.substr(first + 1, second - first - 1));
    const auto day = ReadInt(text.substr(second + 1));
    // The month is checked before DaysInMonth gets it. The year has no limits here; ReadRokuyo
    // sets them.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
        *day > qmx::DaysInMonth(*year, *month))
        return std::nullopt;
    return Date{*year, *month, *day};
}

Invocation Wrong(std::string problem) {
    Invocation call;
    call.Problem = std::move(problem);
    return call;
}

Invocation ReadMonth(std::span<const std::string_view> values) {
    if (values.size() < 1 || values.size() > 2)
        return Wrong("month には 年/月 と、任意で規則の並びが要ります");
    const std::string_view text = values[0];
    const std::size_t slash = text.find('/');
    // Without the npos test, slash + 1 would wrap to 0 and the whole text would be read as the
    // month.
    const auto year =
        slash == std::string_view::npos ? std::nullopt : ReadInt(text.substr(0, slash));
    const auto month =
        slash == std::string_view::npos ? std::nullopt : ReadInt(text.substr(slash + 1));
    if (!year || !month || *year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12)
        return Wrong("年/月 は 1/1 から 9999/12 までです");
    Invocation call;
    // Read as a control reads its SpecialDays, so that qmxdate refuses what it refuses.
    std::string refused;
    // A refused list returns through Wrong, so rules already put in call.Rules are dropped with
    // it.
    if (values.size() == 2 && qmx::ReadRuleList(values[1], call.Rules, &refused) != 0)
        return Wrong("規則 \"" + refused + "\" が正しくありません");
    call.What = Command::Month;
    call.Year = *year;
    call.Month = *month;
    return call;
}

Invocation ReadHolidays(std::span<const std::string_view> values) {
    if (values.size() < 1 || values.size() > 2)
        return Wrong("holidays には年と、任意で終わりの年が要ります");
    const auto first = ReadInt(values[0]);
    // A single year serves as both ends, giving a range of one year.
    const auto last = values.size() == 2 ? ReadInt(values[1]) : first;
    const auto inRange = [](const std::optional<int> &year) {
        return year && *year >= qmx::kFirstHolidayYear && *year <= qmx::kLastHolidayYear;
    };
    if (!inRange(first) || !inRange(last) || *last < *first)
        return Wrong("holidays の年は 1948 から 2100 まで、終わりの年は始めの年より前にできません");
    Invocation call;
    call.What = Command::Holidays;
    call.FirstYear = *first;
    call.LastYear = *last;
    return call;
}

Invocation ReadRokuyo(std::span<const std::string_view> values) {
    if (values.size() < 1 || values.size() > 2)
        return Wrong("rokuyo には日付と、任意で終わりの日付が要ります");
    const auto first = ReadDate(values[0]);
    const auto last = values.size() == 2 ? ReadDate(values[1]) : first;
    const auto inRange = [](const std::optional<Date> &date) {
        return date && date->Year >= qmx::kLunisolarFirstYear &&
               date->Year <= qmx::kLunisolarLastYear;
    };
    const auto serial = [](const Date &date) {
        return qmx::DayValue(date.Year, date.Month, date.Day, qmx::kDayValueSerial);
    };
    // inRange comes first because serial dereferences both dates. RunRokuyo steps forward until it
    // equals Last, so the order check is what lets it end.
    if (!inRange(first) || !inRange(last) || serial(*last) < serial(*first))
        return Wrong("rokuyo の日付は 1873/1/1 から 2100/12/31 までの 年/月/日 で、"
                     "終わりの日付は始めの日付より前にできません");
    Invocation call;
    call.What = Command::Rokuyo;
    call.First = *first;
    call.Last = *last;
    return call;
}

} // namespace

Invocation ReadInvocation(std::span<const std::string_view> arguments) {
    if (arguments.empty())
        return {};
    const std::string_view command = arguments[0];
    const std::span<const std::string_view> values = arguments.subspan(1);
    if (command == "--help" || command == "--version") {
        Invocation call;
        call.What = command == "--help" ? Command::Help : Command::Version;
        return call;
    }
    if (command == "holiday") {
        if (values.empty())
            return Wrong("holiday には日付の文字列が要ります");
        Invocation call;
        call.What = Command::Holiday;
        // Copied into std::string because main passes the texts on through c_str(), which a
        // string_view can't offer.
        call.Texts.assign(values.begin(), values.end());
        return call;
    }
    if (command == "match") {
        // main indexes Texts[0] and Texts[1] without checking the size.
        if (values.size() != 2)
            return Wrong("match には日付と規則の二つが要ります");
        Invocation call;
        call.What = Command::Match;
        call.Texts.assign(values.begin(), values.end());
        return call;
    }
    if (command == "month")
        return ReadMonth(values);
    if (command == "holidays")
        return ReadHolidays(values);
    if (command == "rokuyo")
        return ReadRokuyo(values);
    return Wrong("知らないコマンドです");
}

} // namespace qmxdate
