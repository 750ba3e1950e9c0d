// One rule of the special-day language: a date, a date range, a weekday
// (optionally the n-th of a month, or every other one) and a colour letter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qmx {

// Bits of SpecialDayRule::Kind.
inline constexpr uint16_t kRuleDate = 1;
inline constexpr uint16_t kRuleWeekday = 16;
inline constexpr uint16_t kRuleHasEnd = 256;
inline constexpr uint16_t kRuleDateRange = kRuleDate | kRuleHasEnd;       // 257
inline constexpr uint16_t kRuleWeekdayRange = kRuleWeekday | kRuleHasEnd; // 272

// The longest rule, in Shift_JIS bytes (see shift_jis.h).
inline constexpr std::size_t kMaxRuleLength = 31;
inline constexpr std::size_t kMaxRuleDateRun = 12;
inline constexpr uint8_t kEveryWeek = 255;

struct SpecialDayRule {
    uint16_t Kind = 0;
    uint32_t Color = 0; // 0x00BBGGRR
    int16_t FromYear = -1;
    int16_t FromMonth = -1;
    int16_t FromDay = -1;
    int16_t ToYear = -1;
    int16_t ToMonth = -1;
    int16_t ToDay = -1;
    uint8_t Weekday = 0;        // 0 = Sunday
    uint8_t WeekMask = 0;       // bit k = k-th week; N of the alternate-week form
    uint8_t AlternateWeeks = 0; // 1 = every other week
};

struct ColorLetter {
    char Letter;
    uint8_t Red, Green, Blue;
};

// In the order the letters are kept: "WKRGBYMC".
inline constexpr std::array<ColorLetter, 8> ColorLetters{{
    {'W', 255, 255, 255},
    {'K', 0, 0, 0},
    {'R', 255, 0, 0},
    {'G', 0, 255, 0},
    {'B', 0, 0, 255},
    {'Y', 255, 255, 0},
    {'M', 255, 0, 255},
    {'C', 0, 255, 255},
}};

// The 0x00BBGGRR colour of a letter, or none for any other character.
std::optional<uint32_t> ColorOfLetter(char letter);

// Reads one rule (already in capitals). 1 = valid and rule filled; 0 = invalid
// and rule untouched. Fields the kind does not use keep their values.
int16_t ParseRule(std::string_view text, SpecialDayRule &rule);

// 1 when the date matches; a negative weekday is computed from the date.
int16_t MatchRule(int32_t year, int32_t month, int32_t day, int weekday,
                  const SpecialDayRule &rule);

} // namespace qmx
