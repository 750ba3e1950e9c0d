/*
 * Checks the date arithmetic and the reading of date texts by calling the functions directly. Day
 * numbers are tested first on known dates and at month and year borders, then for every day of the
 * years 1 to 9999 against a second way of counting. The packing of dates into one number, the
 * splitting of texts into year, month and day, and the cutting out of a first word follow, mostly
 * as tables of input and expected result. The tests share no state and can run in any order.
 */
#include "calendar/dates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qmx::DateParts;
using qmx::DayValue;
using qmx::kDayValueSerial;
using qmx::kDayValueWeekday;

using qmx::DaysFromCivil;

// The serial counts from 1 for 0001-01-01, and the weekday is its remainder by 7 with Sunday as 0:
// 728294 is 7 x 104042, so 1995/1/1 is a Sunday.
TEST(DayValue, KnownDays) {
    struct Case {
        int year, month, day;
        int32_t serial, weekday;
    } const cases[] = {
        {1, 1, 1, 1, 1},
        {1995, 1, 1, 728294, 0},
        {9999, 12, 31, 3652059, 5},
        {2000, 3, 1, 730180, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + "/" +
                     std::to_string(c.day));
        EXPECT_EQ(DayValue(c.year, c.month, c.day, kDayValueSerial), c.serial);
        EXPECT_EQ(DayValue(c.year, c.month, c.day, kDayValueWeekday), c.weekday);
    }
}

// Days and months outside their range roll over into the neighbouring month or year: day 0 of
// March is the last of February, and month 13 is the next January. A kind of value that isn't
// known, here 3 and 0, gives -1.
TEST(DayValue, LeapYearsAndPlainDayCounts) {
    EXPECT_FALSE(qmx::IsLeapYear(1900));
    EXPECT_TRUE(qmx::IsLeapYear(2000));
    EXPECT_EQ(DayValue(1900, 2, 29, kDayValueSerial), DayValue(1900, 3, 1, kDayValueSerial));
    EXPECT_EQ(DayValue(1995, 1, 32, kDayValueSerial), DayValue(1995, 2, 1, kDayValueSerial));
    EXPECT_EQ(DayValue(1995, 3, 0, kDayValueSerial), DayValue(1995, 2, 28, kDayValueSerial));
    EXPECT_EQ(DayValue(1995, 13, 1, kDayValueSerial), DayValue(1996, 1, 1, kDayValueSerial));
    EXPECT_EQ(DayValue(1995, 0, 1, kDayValueSerial), DayValue(1994, 12, 1, kDayValueSerial));
    EXPECT_EQ(DayValue(1995, 1, 1, 3), -1);
    EXPECT_EQ(DayValue(1995, 1, 1, 0), -1);
}

// DayValue counts from month tables, the civil count by eras: two independent
// computations, and the civil count must also come back to the same date.
TEST(DayValue, EveryDayOfYears1To9999AgreesWithTheCivilDayCount) {
    // The civil count has another origin, so it is shifted to make 0001-01-01 number 1.
    const int64_t offset = DaysFromCivil(1, 1, 1) - 1; // serial 1 = 0001-01-01
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int days = qmx::DaysInMonth(year, month);
            for (int day = 1; day <= days; ++day) {
                const int64_t count = DaysFromCivil(year, month, day);
                const int64_t expected = count - offset;
                ASSERT_EQ(DayValue(year, month, day, kDayValueSerial), expected)
                    << year << "/" << month << "/" << day;
                ASSERT_EQ(DayValue(year, month, day, kDayValueWeekday), expected % 7);
                // WeekdayOfDays takes the unshifted civil count, yet must give the same weekday.
                ASSERT_EQ(qmx::WeekdayOfDays(count), expected % 7);
                const qmx::CivilDate back = qmx::CivilFromDays(count);
                ASSERT_TRUE(back.Year == year && back.Month == month && back.Day == day)
                    << year << "/" << month << "/" << day;
            }
        }
    }
}

// The parts are added as year x 65536 + month x 256 + day, with -1 for a missing part: 12 x 256 +
// 25 is 3097. Packed dates therefore compare in calendar order.
TEST(PackDate, MissingPartsAddNothing) {
    EXPECT_EQ(qmx::PackDate(-1, 12, 25), 3097);
    EXPECT_EQ(qmx::PackDate(1995, -1, -1), 130744320);
    EXPECT_EQ(qmx::PackDate(1995, 1, 15), 1995 * 65536 + 256 + 15);
    EXPECT_LT(qmx::PackDate(1995, 12, 31), qmx::PackDate(1996, 1, 1));
}

struct ParseCase {
    std::string text;
    int16_t accepted, year, month, day;
};

TEST(ParseDateText, ReadsThePartsFromTheRight) {
    // A missing part reads as -1. Years 0 to 19 become 2000 to 2019, 20 to 99 become 1920 to 1999,
    // and from 100 on they stay. Without a year the month must be 1 to 12, so "13/1" is refused
    // while "1995/13/40" passes. Numbers keep their low 16 bits: 65551 - 65536 is day 15.
    const ParseCase cases[] = {
        {"", 1, -1, -1, -1},
        {"15", 1, -1, -1, 15},
        {"1/15", 1, -1, 1, 15},
        {"/15", 1, -1, -1, 15},
        {"5/", 1, -1, 5, -1},
        {"13/1", 0, 0, 0, 0},
        {"95/1/15", 1, 1995, 1, 15},
        {"5/1/15", 1, 2005, 1, 15},
        {"1995//15", 1, 1995, -1, 15},
        {"/1/15", 1, -1, 1, 15},
        {"1995/13/40", 1, 1995, 13, 40},
        {"1/2/3/4", 0, 0, 0, 0},
        {"0/1/1", 1, 2000, 1, 1},
        {"19/1/1", 1, 2019, 1, 1},
        {"20/1/1", 1, 1920, 1, 1},
        {"99/1/1", 1, 1999, 1, 1},
        {"100/1/1", 1, 100, 1, 1},
        {"abc/1/1", 1, 2000, 1, 1},
        {"x/5", 0, 0, 0, 0},
        {"0/5", 0, 0, 0, 0},
        {"12/5", 1, -1, 12, 5},
        {" \t+7/ -3", 1, -1, 7, -3},
        {"1995/1/", 1, 1995, 1, -1},
        {"//", 1, -1, -1, -1},
        // 16-bit reading: the low 16 bits of the number, signed
        {"65537", 1, -1, -1, 1},
        {"32768", 1, -1, -1, -32768},
        {"1995/1/65551", 1, 1995, 1, 15},
        {"99999999999999999999/1/1", 1, -1, 1, 1}, // 10^20 - 1 is 0xFFFF in its low bits
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        DateParts parts;
        ASSERT_EQ(qmx::ParseDateText(c.text, parts), c.accepted);
        // For a refused text only the return value is checked, not what is left in parts.
        if (c.accepted) {
            EXPECT_EQ(parts.Year, c.year);
            EXPECT_EQ(parts.Month, c.month);
            EXPECT_EQ(parts.Day, c.day);
        }
    }
}

// The whole text may have 255 characters, and a part beside slashes 63. Zeros are used for the
// parts so that length alone decides.
TEST(ParseDateText, RefusesTextsThatDoNotFitItsBuffers) {
    DateParts parts;
    EXPECT_EQ(qmx::ParseDateText(std::string(255, '1'), parts), 1);
    EXPECT_EQ(qmx::ParseDateText(std::string(256, '1'), parts), 0);
    EXPECT_EQ(qmx::ParseDateText("1995/1/" + std::string(63, '0'), parts), 1);
    EXPECT_EQ(qmx::ParseDateText("1995/1/" + std::string(64, '0'), parts), 0);
    EXPECT_EQ(qmx::ParseDateText("1995/" + std::string(64, '0') + "/1", parts), 0);
}

// Leading spaces are dropped and the word ends at the next space; a tab counts as part of the
// word.
TEST(CopyFirstWord, KeepsTheFirstBlankFreeWord) {
    EXPECT_EQ(qmx::CopyFirstWord("  1995/1/1 holiday"), "1995/1/1");
    EXPECT_EQ(qmx::CopyFirstWord("   "), "");
    EXPECT_EQ(qmx::CopyFirstWord(""), "");
    EXPECT_EQ(qmx::CopyFirstWord("\t1/1"), "\t1/1"); // a tab is no blank here
    EXPECT_EQ(qmx::CopyFirstWord("1/1\tx y"), "1/1\tx");
}

} // namespace
