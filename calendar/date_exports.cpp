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

// The usual argument, digits/digits/digits and nothing after it, read in one
// pass: false for any other text, which the general reader then takes. Parts
// of up to four digits read as ReadNumber would; a longer one goes the long way.
bool ReadPlainDate(const char *text, qmx::DateParts &parts) {
    int values[3] = {};
    for (int part = 0; part < 3; ++part) {
        int digits = 0;
        for (; digits <= 4 && *text >= '0' && *text <= '9'; ++text, ++digits)
            values[part] = values[part] * 10 + (*text - '0');
        if (digits == 0 || digits > 4 || *text != (part < 2 ? '/' : '\0'))
            return false;
        ++text;
    }
    parts.Year = qmx::FullYear(static_cast<int16_t>(values[0]));
    parts.Month = static_cast<int16_t>(values[1]);
    parts.Day = static_cast<int16_t>(values[2]);
    return true;
}

} // namespace

extern "C" short ISHOLIDAY(const char *date) {
    if (date == nullptr)
        return -1;
    while (*date == ' ')
        ++date;
    qmx::DateParts parts;
    if (!ReadPlainDate(date, parts)) {
        const std::string_view argument(date);
        if (!qmx::ShiftJisFits(argument, kMaxHolidayArgument))
            return -1;
        if (qmx::ParseDateText(qmx::CopyFirstWord(argument), parts) == 0)
            return -1;
    }
    if (parts.Year < 1 || parts.Month < 1 || parts.Day < 1 || !IsAnswerableMonth(parts.Month))
        return -1;
    int weekday = 0;
    return qmx::IsPublicHoliday(parts.Year, parts.Month, parts.Day, weekday);
}

extern "C" short ISMATCHINGDAY(const char *date, const char *rule) {
    if (date == nullptr || rule == nullptr)
        return -1;
    if (!qmx::ShiftJisFits(date, kMaxMatchArgument) || !qmx::ShiftJisFits(rule, kMaxMatchArgument))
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
