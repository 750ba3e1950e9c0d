// A SpecialDays text read into its list of rules, with the limits of the form
// the text is stored in: Shift_JIS bytes, so that a rule or a text of kanji
// fits exactly where it fitted before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/special_day_rules.h"

namespace qmx {

inline constexpr int16_t kSpecialDaysInvalid = 30015;
// The longest SpecialDays text in Shift_JIS bytes, its final comma included
// (a text without one gets one).
inline constexpr std::size_t kMaxSpecialDaysText = 255;

// Reads every comma-separated rule of text (capitals or not). 0 = rules holds
// them all; 30015 = a rule is invalid, longer than kMaxRuleLength or ends
// beyond kMaxSpecialDaysText: then refused (when given) receives it in
// capitals, cut to kMaxRuleLength at a character boundary, and rules is left
// as it was. An empty text gives 0 and no rules.
int16_t ReadRuleList(std::string_view text, std::vector<SpecialDayRule> &rules,
                     std::string *refused);

// The colour a calendar draws the number of year/month/day in (weekday
// 0..6, 0 = Sunday): dayColor; holidayColor on a Sunday and on a day of the
// fixed holiday table or the Monday after one; then the colour of each rule
// that matches, in order, so the last one wins. The two colours come back as
// given (a system colour stays one); a rule's is RGB.
uint32_t DayColorOf(std::span<const SpecialDayRule> rules, int32_t year, int32_t month, int32_t day,
                    int weekday, uint32_t dayColor, uint32_t holidayColor);

} // namespace qmx
