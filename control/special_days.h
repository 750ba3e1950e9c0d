// The special days of one calendar control: its SpecialDays text parsed once
// into a rule list (a movable global memory block named in the instance
// record), whether the cursor date is special, and the colour of each day.
#pragma once

#include <cstdint>
#include <string>

#include "calendar/rule_list.h"
#include "platform/host/host.h"

namespace qmx {

// Replaces the control's rule list with the rules of text (null: the stored
// SpecialDays text). 0 = done, also for an empty text, which changes nothing;
// 30015 = a rule is invalid, too long, or lies beyond the longest text (in
// Shift_JIS bytes, see ReadRuleList): then refusedRule (when given) receives
// it in capitals, cut at a character to at most 31 Shift_JIS bytes;
// 7 = no memory for the list. On any refusal the old list stays.
int16_t ParseSpecialDays(ControlHandle control, const char *text, std::string *refusedRule);

// 1 when a rule matches the control's cursor date.
int16_t CursorMatchesRule(ControlHandle control);

// The colour 0x00BBGGRR of day number day of the month shown; gridPosition
// modulo 7 is its weekday (0 = Sunday).
uint32_t DayTextColor(ControlHandle control, int16_t day, int16_t gridPosition);

} // namespace qmx
