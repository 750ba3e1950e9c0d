// A SpecialDays text read into its list of rules, with the limits of the form
// the text is stored in: Shift_JIS bytes, so that a rule or a text of kanji
// fits exactly where it fitted before.
#pragma once

#include <cstddef>
#include <cstdint>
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

} // namespace qmx
