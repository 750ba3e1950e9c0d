// qmxdate's command line read into what to do, apart from doing it, so that
// the fuzz target reads any command line as the tool does (plain C++).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/special_day_rules.h"

namespace qmxdate {

enum class Command { None, Help, Version, Holiday, Match, Month, Holidays, Rokuyo };

struct Date {
    int Year = 0, Month = 0, Day = 0;
};

struct Invocation {
    Command What = Command::None; // None: the usage text, with Problem when there is one
    std::string Problem;
    std::vector<std::string> Texts;         // holiday: the texts; match: the date and the rule
    int Year = 0, Month = 0;                // month
    std::vector<qmx::SpecialDayRule> Rules; // month: the rules, read as a control reads them
    int FirstYear = 0, LastYear = 0;        // holidays: within the holiday table's years
    Date First, Last;                       // rokuyo: days of the lunisolar table, in order
};

// The arguments after the program's name.
Invocation ReadInvocation(std::span<const std::string_view> arguments);

} // namespace qmxdate
