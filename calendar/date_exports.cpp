#include "calendar/date_exports.h"

#include <string>

#include "base/ascii.h"
#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "calendar/shift_jis.h"
#include "calendar/special_day_rules.h"

// Every buffer is the caller's own local: any thread may call at once. The
// argument limits are Shift_JIS bytes, as callers of the original counted them.

namespace {

constexpr std::size_t kMaxHolidayArgument = 255;
constexpr std::size_t kMaxMatchArgument = 64;

// A month above 12 lies outside the month table; such a date is no answerable
// date, like one with a missing part.
bool IsAnswerableMonth(int16_t month) {
    return month <= 12;
}

} // namespace

extern "C" short ISHOLIDAY(const char *date) {
    if (date == nullptr)
        return -1;
    const std::string_view argument(date);
    if (qmx::ShiftJisLength(qmx::SkipLeadingBlanks(argument)) > kMaxHolidayArgument)
        return -1;
    qmx::DateParts parts;
    if (qmx::ParseDateText(qmx::CopyFirstWord(argument), parts) == 0)
        return -1;
    if (parts.Year < 1 || parts.Month < 1 || parts.Day < 1 || !IsAnswerableMonth(parts.Month))
        return -1;
    int weekday = 0;
    return qmx::IsPublicHoliday(parts.Year, parts.Month, parts.Day, weekday);
}

extern "C" short ISMATCHINGDAY(const char *date, const char *rule) {
    if (date == nullptr || rule == nullptr)
        return -1;
    if (qmx::ShiftJisLength(date) > kMaxMatchArgument ||
        qmx::ShiftJisLength(rule) > kMaxMatchArgument)
        return -1;

    std::string ruleText(qmx::CopyFirstWord(rule));
    if (ruleText.empty())
        return -1;
    ruleText = base::UpperAscii(ruleText);
    if (!qmx::ColorOfLetter(ruleText.back()))
        ruleText.push_back('W'); // the colour is optional here

    qmx::DateParts parts;
    if (qmx::ParseDateText(qmx::CopyFirstWord(date), parts) == 0)
        return -1;
    if (parts.Year < 0 || parts.Month < 0 || parts.Day < 0 || !IsAnswerableMonth(parts.Month))
        return -1;

    qmx::SpecialDayRule record;
    if (qmx::ParseRule(ruleText, record) == 0)
        return -1;
    return qmx::MatchRule(parts.Year, parts.Month, parts.Day, -1, record);
}
