#include "calendar/present_holidays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "calendar/japanese_holidays.h"
#include "calendar/rule_list.h"
#include "calendar/special_day_rules.h"

namespace {

TEST(PresentHolidaysSpecialDays, Months) {
    struct Case {
        int year, month;
        const char *expected;
    } const cases[] = {
        // 15 January is no holiday now: back to black.
        {2026, 1, "(Sat)B,2026/1/1M,2026/1/12M,2026/1/15K"},
        {2026, 5, "(Sat)B,2026/5/3M,2026/5/4M,2026/5/5M,2026/5/6M"},
        {2026, 9, "(Sat)B,2026/9/21M,2026/9/22M,2026/9/23M,2026/9/15K"},
        {2026, 6, "(Sat)B"},
        // 15 January on a Saturday goes back to Saturday blue.
        {2028, 1, "(Sat)B,2028/1/1M,2028/1/10M,2028/1/15B"},
        // 12/23 was Monday: the fixed table's day, no holiday in 2019.
        {2019, 12, "(Sat)B,2019/12/23K"},
        // 10 October a Saturday; the fixed table's Monday rule makes nothing here.
        {2020, 10, "(Sat)B,2020/10/10B"},
        // 11 October 2021 is the Monday after 10 October, a Sunday.
        {2021, 10, "(Sat)B,2021/10/11K"},
        {1995, 1, "(Sat)B,1995/1/1M,1995/1/2M,1995/1/15M,1995/1/16M"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "/" << c.month);
        EXPECT_EQ(qmx::PresentHolidaysSpecialDays(c.year, c.month), c.expected);
    }
}

TEST(PresentHolidaysSpecialDays, NoneWhereTheHolidaysAreNotKnown) {
    EXPECT_FALSE(qmx::PresentHolidaysSpecialDays(1947, 12).has_value());
    EXPECT_FALSE(qmx::PresentHolidaysSpecialDays(2101, 1).has_value());
    EXPECT_FALSE(qmx::PresentHolidaysSpecialDays(2026, 0).has_value());
    EXPECT_FALSE(qmx::PresentHolidaysSpecialDays(2026, 13).has_value());
}

// Stand-ins for the control's own colours, which are no RGB values.
constexpr uint32_t kDayColor = 0x80000001u;
constexpr uint32_t kHolidayColor = 0x80000002u;

// The colour a control gives a day: its fixed colouring, then every rule in order.
uint32_t ShownColor(int year, int month, int day, const std::vector<qmx::SpecialDayRule> &rules) {
    int weekday = 0;
    uint32_t color = qmx::IsPublicHoliday(year, month, day, weekday) ? kHolidayColor : kDayColor;
    for (const qmx::SpecialDayRule &rule : rules)
        if (qmx::MatchRule(year, month, day, weekday, rule))
            color = rule.Color;
    return color;
}

// Every month of every year: the text fits the control and makes it show
// exactly today's holidays.
TEST(PresentHolidaysSpecialDays, EveryMonthFitsAndShowsTodaysHolidays) {
    const uint32_t magenta = *qmx::ColorOfLetter('M');
    const uint32_t blue = *qmx::ColorOfLetter('B');
    const uint32_t black = *qmx::ColorOfLetter('K');
    std::size_t longest = 0;
    for (int year = qmx::kFirstHolidayYear; year <= qmx::kLastHolidayYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(testing::Message() << year << "/" << month);
            const std::string text = qmx::PresentHolidaysSpecialDays(year, month).value();
            longest = std::max(longest, text.size());
            // Read as the control reads it, with its limits.
            std::vector<qmx::SpecialDayRule> rules;
            std::string refused;
            ASSERT_EQ(qmx::ReadRuleList(text, rules, &refused), 0) << refused;

            for (int day = 1; day <= qmx::DaysInMonth(year, month); ++day) {
                const uint32_t shown = ShownColor(year, month, day, rules);
                const int weekday = qmx::DayValue(year, month, day, qmx::kDayValueWeekday);
                if (qmx::JapaneseHolidayOn(year, month, day))
                    EXPECT_EQ(shown, magenta) << day;
                else if (weekday == 0)
                    EXPECT_EQ(shown, kHolidayColor) << day;
                else if (weekday == 6)
                    EXPECT_EQ(shown, blue) << day;
                else
                    EXPECT_TRUE(shown == kDayColor || shown == black) << day;
            }
        }
    }
    RecordProperty("LongestText", static_cast<int>(longest));
}

} // namespace
