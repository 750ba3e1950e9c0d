#include "calendar/special_day_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/dates.h"

namespace {

using qmx::SpecialDayRule;

std::string DateText(int y, int m, int d) {
    return std::to_string(y) + "/" + std::to_string(m) + "/" + std::to_string(d);
}

// Every day from the first year's January to the last year's December that the rule matches.
std::vector<std::string> MatchingDays(const SpecialDayRule &rule, int firstYear, int lastYear,
                                      int firstMonth = 1, int lastMonth = 12) {
    std::vector<std::string> days;
    for (int y = firstYear; y <= lastYear; ++y)
        for (int m = (y == firstYear ? firstMonth : 1); m <= (y == lastYear ? lastMonth : 12); ++m)
            for (int d = 1; d <= qmx::DaysInMonth(y, m); ++d)
                if (qmx::MatchRule(y, m, d, -1, rule) == 1)
                    days.push_back(DateText(y, m, d));
    return days;
}

SpecialDayRule Parsed(const std::string &text) {
    SpecialDayRule rule;
    EXPECT_EQ(qmx::ParseRule(text, rule), 1) << text;
    return rule;
}

TEST(ParseRule, ValidAndInvalidRules) {
    struct Case {
        const char *text;
        int16_t valid;
    } const cases[] = {
        {"(SAT)B", 1},
        {"1/1M", 1},
        {"15R", 1},
        {"1995//1G", 1},
        {"5/(SUN)2R", 1},
        {"(MON)13G", 1},
        {"(MON)11111G", 1},
        {"1995/4/(SUN)X1-1995/12/31B", 1},
        {"(SUX)R", 1},
        {"(SAT)-12/31B", 1},
        {"1995/12/25-1996/1/5R", 1},
        {"12/29-12/31R", 1},
        {"10-20G", 1},
        {"1/1MXYZ", 1},      // whatever follows the letter is ignored
        {"(SUN)X1B", 0},     // alternate weeks need an end
        {"(MON)123456R", 0}, // six ordinals
        {"(MON)16R", 0},     // 6 is no ordinal: it is read as the colour
        {"1/M", 0},
        {"1/1", 0},
        {" 1/1M", 0},
        {"1/1Q", 0},
        {"", 0},
        {"12/25-1/5R", 0},
        {"1/5-1995/1/6R", 0}, // an end year needs a start year
        {"5-1/6R", 0},        // an end month needs a start month
        {"1995/1/1-R", 0},
        {"1995/1/1R-1/5", 0},
        {"1995/1/1-1995/1/1/1R", 0},
        {"1234567890123/R", 0}, // a start run of 13
        {"(SAT", 0},
        {"(XYZ)B", 0},
        {"1/1(SAT)-1/5", 0}, // no letter
        {"(SAT)-5B", 0},     // the end of a weekday range needs a month
        {"13/1M", 0},
        {"1/1M1/1M1/1M1/1M1/1M1/1M1/1M1/1M", 0}, // 32 characters
    };
    for (const Case &c : cases) {
        SpecialDayRule rule;
        EXPECT_EQ(qmx::ParseRule(c.text, rule), c.valid) << "rule \"" << c.text << "\"";
    }
}

// A rule that ends where a token or an ordinal was to be read is invalid, and
// nothing after the rule's last character is ever looked at.
TEST(ParseRule, RulesEndingInsideATokenOrAWeekPartAreInvalid) {
    const char *cases[] = {"(SU",     "(SUN",          "(SU)",   "(MON",   "(SUN)X",
                           "(SUN)X1", "1/1(SUN)X-1/5", "(SAT)-", "(SAT)-/"};
    for (const char *text : cases) {
        // Copy into an exact-size heap buffer so that a read past its end is caught.
        const std::string rule(text);
        std::vector<char> exact(rule.begin(), rule.end());
        SpecialDayRule record;
        EXPECT_EQ(qmx::ParseRule(std::string_view(exact.data(), exact.size()), record), 0) << text;
    }
}

TEST(ParseRule, AWeekdayRangeNeedsItsDashRightAfterTheWeekPart) {
    for (const char *text : {"(SAT)B-", "(SU-)B", "(SAT)1B-1/5", "5/(MON)2-R"}) {
        SpecialDayRule record;
        EXPECT_EQ(qmx::ParseRule(text, record), 0) << text;
    }
}

TEST(ParseRule, FillsTheRecord) {
    const SpecialDayRule weekday = Parsed("1995/4/(SUN)X1-1995/12/31B");
    EXPECT_EQ(weekday.Kind, qmx::kRuleWeekdayRange);
    EXPECT_EQ(weekday.Color, 0x00FF0000u);
    EXPECT_EQ(weekday.FromYear, 1995);
    EXPECT_EQ(weekday.FromMonth, 4);
    EXPECT_EQ(weekday.FromDay, -1);
    EXPECT_EQ(weekday.ToYear, 1995);
    EXPECT_EQ(weekday.ToMonth, 12);
    EXPECT_EQ(weekday.ToDay, 31);
    EXPECT_EQ(weekday.Weekday, 0);
    EXPECT_EQ(weekday.WeekMask, 1);
    EXPECT_EQ(weekday.AlternateWeeks, 1);

    const SpecialDayRule range = Parsed("1995/1/25-2/5R");
    EXPECT_EQ(range.Kind, qmx::kRuleDateRange);
    EXPECT_EQ(range.ToYear, 1995); // an end without a year takes the start's
    EXPECT_EQ(range.ToMonth, 2);
    EXPECT_EQ(Parsed("1995/1/25-28R").ToMonth, 1); // and without a month the start's month
    SpecialDayRule refused;
    EXPECT_EQ(qmx::ParseRule("1995/12/25-1/5R", refused), 0); // 1995/1/5 lies before the start
    EXPECT_EQ(Parsed("(MON)13G").WeekMask, 0b1010);
    EXPECT_EQ(Parsed("(SAT)B").WeekMask, qmx::kEveryWeek);
    EXPECT_EQ(Parsed("(SAT)-12/31M").ToYear, -1);

    const std::pair<char, uint32_t> letters[] = {{'W', 0xFFFFFF}, {'K', 0},        {'R', 0x0000FF},
                                                 {'G', 0x00FF00}, {'B', 0xFF0000}, {'Y', 0x00FFFF},
                                                 {'M', 0xFF00FF}, {'C', 0xFFFF00}};
    for (auto [letter, color] : letters)
        EXPECT_EQ(Parsed(std::string("1/1") + letter).Color, color) << letter;
}

TEST(ParseRule, LeavesTheRecordAloneWhenInvalid) {
    SpecialDayRule record = Parsed("1/1M");
    qmx::ParseRule("(SAT", record);
    EXPECT_EQ(record.Kind, qmx::kRuleDate);
    EXPECT_EQ(record.FromMonth, 1);
}

TEST(MatchRule, MatchesTheDaysOfEachKind) {
    struct Case {
        const char *rule;
        int firstYear, lastYear, firstMonth, lastMonth;
        std::vector<std::string> days;
    } const cases[] = {
        {"5/(SUN)2R", 1995, 1995, 5, 5, {"1995/5/14"}},
        {"1995/4/(SUN)X1-1995/12/31B",
         1995,
         1995,
         4,
         5,
         {"1995/4/2", "1995/4/16", "1995/4/30", "1995/5/14", "1995/5/28"}},
        {"1995/4/(SUN)X1-1995/12/31B", 1996, 1996, 1, 12, {}},
        {"1995/4/12(MON)-1995/4/30R", 1995, 1995, 4, 5, {"1995/4/17", "1995/4/24"}},
        {"12/29-12/31R", 1995, 1996, 12, 1, {"1995/12/29", "1995/12/30", "1995/12/31"}},
        {"1995/12/25-1996/1/5R",
         1995,
         1996,
         12,
         1,
         {"1995/12/25", "1995/12/26", "1995/12/27", "1995/12/28", "1995/12/29", "1995/12/30",
          "1995/12/31", "1996/1/1", "1996/1/2", "1996/1/3", "1996/1/4", "1996/1/5"}},
        {"(SUX)R",
         1995,
         1995,
         1,
         1,
         {"1995/1/1", "1995/1/8", "1995/1/15", "1995/1/22", "1995/1/29"}},
        {"(MON)13G", 1995, 1995, 5, 5, {"1995/5/1", "1995/5/15"}},
        {"(SAT)5B", 1995, 1995, 9, 9, {"1995/9/30"}},
        {"1995//1G", 1995, 1996, 11, 1, {"1995/11/1", "1995/12/1"}},
        {"1995/1/1M", 1994, 1996, 12, 1, {"1995/1/1"}},
        // no start month: only the days take part, so days 1..10 of every month
        {"(FRI)-1/10B", 1995, 1995, 1, 2, {"1995/1/6", "1995/2/3", "1995/2/10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(MatchingDays(Parsed(c.rule), c.firstYear, c.lastYear, c.firstMonth, c.lastMonth),
                  c.days);
    }
}

TEST(MatchRule, EveryDayKindsMatchWholeMonthsAndYears) {
    // 10-20G: days 10..20 of every month; (SAT)-12/31B: every Saturday.
    const SpecialDayRule days = Parsed("10-20G");
    const SpecialDayRule saturdays = Parsed("(SAT)-12/31B");
    const SpecialDayRule fifteenth = Parsed("15R");
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= qmx::DaysInMonth(2026, m); ++d) {
            const int weekday = qmx::DayValue(2026, m, d, qmx::kDayValueWeekday);
            EXPECT_EQ(qmx::MatchRule(2026, m, d, -1, days), d >= 10 && d <= 20);
            EXPECT_EQ(qmx::MatchRule(2026, m, d, weekday, saturdays), weekday == 6);
            EXPECT_EQ(qmx::MatchRule(2026, m, d, -1, fifteenth), d == 15);
        }
    }
}

} // namespace
