#include "calendar/holidays.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/date_exports.h"
#include "calendar/dates.h"

namespace {

TEST(ISHOLIDAY, AnswersTheTableTheSundayAndTheSubstituteMonday) {
    struct Case {
        const char *text;
        short expected;
    } const cases[] = {
        {"1995/1/1", 1},                     // a Sunday and a table day
        {"1995/1/2", 1},                     // the Monday after it
        {"1995/1/16", 1},                    // 1/15 was a Sunday
        {"1995/1/17", 0},  {"1995/2/12", 1}, // a Sunday only
        {"1995/2/13", 0},                    // 2/11 was a Saturday: no substitute
        {"1996/5/6", 1},   {"1995/12/23", 1},      {"1995/12/24", 1}, // a Sunday
        {"1995/12/25", 0}, // Monday, but 12/24 is no table day
        {"1995/3/21", 0},  // no equinox in the table
        {"1995/1/32", 0},  // counted on into February, a Wednesday
        {"95/1/1", 1},     {"  1995/1/1 元日", 1}, {"1/1", -1},
        {"1995/0/1", -1},  {"1995/1/0", -1},       {"-1995/1/1", -1},
        {"1995/13/1", -1}, {"1995/1", -1},         {"holiday", -1},
        {"", -1},          {"1/2/3/4", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ISHOLIDAY(c.text), c.expected);
    }
}

TEST(ISHOLIDAY, RefusesNullAndTooLongTexts) {
    EXPECT_EQ(ISHOLIDAY(nullptr), -1);
    EXPECT_EQ(ISHOLIDAY(("1995/1/1 " + std::string(246, 'x')).c_str()), 1); // 255 after the blanks
    EXPECT_EQ(ISHOLIDAY(("1995/1/1 " + std::string(247, 'x')).c_str()), -1);
    EXPECT_EQ(ISHOLIDAY((std::string(300, ' ') + "1995/1/1").c_str()), 1);
}

TEST(IsPublicHoliday, MayFourthAndEverySundayInEveryYear) {
    for (int year = 1; year <= 9999; year += 7) {
        int weekday = -1;
        EXPECT_EQ(qmx::IsPublicHoliday(year, 5, 4, weekday), 1) << year;
    }
    for (int day = 1; day <= 366; ++day) {
        int weekday = -1;
        const int16_t result = qmx::IsPublicHoliday(2026, 1, day, weekday);
        EXPECT_EQ(weekday, qmx::DayValue(2026, 1, day, qmx::kDayValueWeekday));
        if (weekday == 0) {
            EXPECT_EQ(result, 1) << "day " << day << " of 2026";
        }
    }
}

TEST(IsPublicHoliday, GivesTheWeekdayOfWorkingDaysToo) {
    int weekday = -1;
    EXPECT_EQ(qmx::IsPublicHoliday(1995, 1, 17, weekday), 0);
    EXPECT_EQ(weekday, 2);
}

} // namespace
