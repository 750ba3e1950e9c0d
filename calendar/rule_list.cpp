#include "calendar/rule_list.h"

#include <utility>

#include "base/ascii.h"
#include "calendar/holidays.h"
#include "calendar/shift_jis.h"

namespace qmx {

namespace {} // namespace

int16_t ReadRuleList(std::string_view text, std::vector<SpecialDayRule> &rules,
                     std::string *refused) {
    if (text.empty())
        return 0;
    std::string copy = base::UpperAscii(text);
    if (copy.back() != ',')
        copy.push_back(',');
    const std::string_view all(copy);

    auto refuse = [&](std::string_view rule) {
        if (refused != nullptr)
            *refused = std::string(ShiftJisHead(rule, kMaxRuleLength));
        return kSpecialDaysInvalid;
    };
    // The record carries over from rule to rule, as the control's reading does.
    std::vector<SpecialDayRule> read;
    SpecialDayRule record;
    std::size_t ruleStart = 0;
    std::size_t ruleLength = 0; // Shift_JIS bytes of the rule so far
    std::size_t textLength = 0; // Shift_JIS bytes of the text so far
    for (std::size_t i = 0; i < all.size();) {
        const ShiftJisCharacter c = NextShiftJisCharacter(all.substr(i));
        textLength += c.ShiftJis;
        if (all[i] != ',') {
            ruleLength += c.ShiftJis;
            if (ruleLength > kMaxRuleLength)
                return refuse(all.substr(ruleStart));
            i += c.Bytes;
            continue;
        }
        const std::string_view rule = all.substr(ruleStart, i - ruleStart);
        if (ParseRule(rule, record) != 1)
            return refuse(rule);
        // A text longer than the stored form allows is refused at the first
        // rule that does not fit, rather than cut silently.
        if (textLength > kMaxSpecialDaysText)
            return refuse(rule);
        read.push_back(record);
        i += 1;
        ruleStart = i;
        ruleLength = 0;
    }
    rules = std::move(read);
    return 0;
}

uint32_t DayColorOf(std::span<const SpecialDayRule> rules, int32_t year, int32_t month, int32_t day,
                    int weekday, uint32_t dayColor, uint32_t holidayColor) {
    uint32_t color = dayColor;
    if (weekday == 0 || IsFixedHolidayKey(HolidayKey(month, day), weekday))
        color = holidayColor;
    for (const SpecialDayRule &rule : rules)
        if (MatchRule(year, month, day, weekday, rule) == 1)
            color = rule.Color;
    return color;
}

} // namespace qmx
