/*
 * Checks the lunisolar lookups for 1873 to 2100 against fixed dates, against the table of month
 * starts and against each other. The table tests measure the gaps between neighbouring month
 * starts and follow the month numbers from one lunar year to the next. The walking tests step
 * through the civil days and compare LunisolarDateOf with its own answer for the day before, or
 * with the labels FillLunisolarRokuyo writes for a whole month in one call. The tests share no
 * state, so they can run in any order.
 */
#include "calendar/lunisolar.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/dates.h"

namespace {

// A running day number, so that subtracting two results gives a distance in days even across a
// month or year end.
int32_t Serial(int year, int month, int day) {
    return qmx::DayValue(year, month, day, qmx::kDayValueSerial);
}

TEST(LunisolarDateOf, GivesThePublishedDates) {
    struct Case {
        int year, month, day;
        int lunarMonth;
        bool leap;
        int lunarDay;
        const char *label;
    } const cases[] = {
        {2013, 6, 8, 4, false, 30, "先負"}, // the new moon at 00:56 JST on the 9th
        {2013, 6, 9, 5, false, 1, "大安"},
        {2017, 2, 26, 2, false, 1, "友引"}, // the new moon at 23:58 JST
        {2017, 2, 27, 2, false, 2, "先負"},
        {2012, 4, 21, 3, true, 1, "先負"},   // a leap 3rd month
        {2033, 12, 22, 11, true, 1, "大安"}, // the leap 11th month of 2033
        {2034, 2, 19, 1, false, 1, "先勝"},
        {1873, 1, 1, 12, false, 3, "友引"}, // the first day of the civil calendar
        {1990, 1, 27, 1, false, 1, "先勝"},
        {1995, 1, 1, 12, false, 1, "赤口"},
        {2000, 1, 1, 11, false, 25, "大安"},
        {2100, 12, 31, 12, false, 1, "赤口"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        const auto date = qmx::LunisolarDateOf(c.year, c.month, c.day);
        // A fatal check, because the lines below dereference the optional.
        ASSERT_TRUE(date);
        EXPECT_EQ(date->Month, c.lunarMonth);
        EXPECT_EQ(date->Leap, c.leap);
        EXPECT_EQ(date->Day, c.lunarDay);
        // The label depends only on lunar month plus day: 5/1 gives (5 + 1 + 4) % 6 = 4, which is
        // 大安, and 4/30 gives 38 % 6 = 2, 先負. A leap month counts with the number it repeats.
        EXPECT_EQ(qmx::LunisolarRokuyo(c.year, c.month, c.day), c.label);
    }
}

TEST(LunisolarDateOf, RefusesDaysOutsideTheRangeAndDatesThatDoNotExist) {
    struct Case {
        int year, month, day;
    } const cases[] = {{1872, 12, 31}, {2101, 1, 1}, {1995, 2, 29}, {1995, 13, 1},
                       {1995, 0, 1},   {1995, 1, 0}, {1995, 4, 31}, {-1, -1, -1}};
    // The two lookups refuse in different ways: one with an empty optional, the other with an
    // empty label. A day past the month's end, such as 1995-2-29, is refused and not counted on
    // into March.
    for (const Case &c : cases) {
        EXPECT_FALSE(qmx::LunisolarDateOf(c.year, c.month, c.day))
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(qmx::LunisolarRokuyo(c.year, c.month, c.day), "");
    }
    EXPECT_TRUE(qmx::LunisolarDateOf(1873, 1, 1));
    EXPECT_TRUE(qmx::LunisolarDateOf(2000, 2, 29));
    EXPECT_TRUE(qmx::LunisolarDateOf(2100, 12, 31));
}

TEST(LunisolarMonthStarts, EveryMonthHas29Or30Days) {
    const auto starts = qmx::LunisolarMonthStarts();
    ASSERT_GT(starts.size(), 2u);
    // The starts must enclose the range: one on or before the first day, so that this day has a
    // month to count from, and one after the last day, so that the final month has an end to
    // measure.
    EXPECT_LE(Serial(starts.front().Year, starts.front().Month, starts.front().Day),
              Serial(1873, 1, 1));
    EXPECT_GT(Serial(starts.back().Year, starts.back().Month, starts.back().Day),
              Serial(2100, 12, 31));
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const auto &a = starts[i];
        const auto &b = starts[i + 1];
        const int32_t length = Serial(b.Year, b.Month, b.Day) - Serial(a.Year, a.Month, a.Day);
        // The unary plus promotes a narrow integer to int, so that even a char-sized field prints
        // as a number.
        EXPECT_TRUE(length == 29 || length == 30) << a.Year << "-" << +a.Month << "-" << +a.Day;
    }
}

// From one first month to the next: 12 months, or 13 with one leap month that
// repeats the month before it; the numbers run 1..12 in order.
TEST(LunisolarMonthStarts, EveryLunarYearHas12Or13MonthsInOrder) {
    const auto starts = qmx::LunisolarMonthStarts();
    int years = 0;
    std::size_t i = 0;
    // Skips the tail of the lunar year that is already running where the table begins. A leap
    // first month would not open a year, hence the test of Leap.
    while (i < starts.size() && !(starts[i].LunarMonth == 1 && !starts[i].Leap))
        ++i;
    for (;;) {
        std::size_t next = i + 1;
        while (next < starts.size() && !(starts[next].LunarMonth == 1 && !starts[next].Leap))
            ++next;
        // No further first month closes this year, so it may be incomplete and is not counted.
        if (next == starts.size())
            break;
        SCOPED_TRACE(std::to_string(starts[i].Year));
        const std::size_t months = next - i;
        int leaps = 0;
        int expected = 1;
        for (std::size_t k = i; k < next; ++k) {
            if (starts[k].Leap) {
                ++leaps;
                // expected has already moved past the repeated month: after month 11 it is 12, so
                // a leap 11th month must equal 12 - 1.
                EXPECT_EQ(starts[k].LunarMonth, expected - 1);
            } else {
                EXPECT_EQ(starts[k].LunarMonth, expected);
                ++expected;
            }
        }
        EXPECT_TRUE(months == 12 || months == 13);
        EXPECT_EQ(leaps, months == 13 ? 1 : 0);
        ++years;
        i = next;
    }
    EXPECT_EQ(years, 2101 - 1873); // the first months of 1873..2101 bound 228 lunar years
}

// Walk every day of the range independently of the table lookups: the day
// counts on, restarts at each month start, and the labels follow the digit rule.
TEST(FillLunisolarRokuyo, AgreesWithTheDayByDayLookupOverTheWholeRange) {
    // Indexed by the day itself, with slot 0 unused. The array is reused from month to month, so
    // January's labels for 29 to 31 would show up in February if the call did not clear them.
    std::array<std::string_view, 32> labels;
    for (int year = qmx::kLunisolarFirstYear; year <= qmx::kLunisolarLastYear; ++year)
        for (int month = 1; month <= 12; ++month) {
            const int days = qmx::DaysInMonth(year, month);
            qmx::FillLunisolarRokuyo(year, month, days, labels);
            EXPECT_EQ(labels[0], "");
            for (int day = 1; day <= 31; ++day) {
                const auto date = qmx::LunisolarDateOf(year, month, day);
                if (day > days) {
                    EXPECT_EQ(labels[day], "");
                    continue;
                }
                ASSERT_TRUE(date) << year << "-" << month << "-" << day;
                EXPECT_EQ(labels[day], qmx::kRokuyoLabels[(date->Month + date->Day + 4) % 6])
                    << year << "-" << month << "-" << day;
            }
        }
}

// The civil date is stepped by hand and the loop's serial counts beside it; their comparison on
// each day proves that no date is skipped or repeated.
TEST(LunisolarDateOf, CountsOnDayByDayAndRestartsAtEachMonthStart) {
    auto previous = *qmx::LunisolarDateOf(1873, 1, 1);
    int year = 1873, month = 1, day = 1;
    for (int32_t serial = Serial(1873, 1, 2); serial <= Serial(2100, 12, 31); ++serial) {
        if (++day > qmx::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        ASSERT_EQ(Serial(year, month, day), serial);
        const auto date = *qmx::LunisolarDateOf(year, month, day);
        if (date.Day == 1) {
            EXPECT_TRUE(previous.Day == 29 || previous.Day == 30);
            // A leap month may repeat only an ordinary month, so two leap months in a row fail
            // here.
            const bool repeats = date.Leap && date.Month == previous.Month && !previous.Leap;
            // The remainder wraps the year: 12 % 12 + 1 = 1, while 4 % 12 + 1 = 5.
            const bool follows = !date.Leap && date.Month == previous.Month % 12 + 1;
            EXPECT_TRUE(repeats || follows) << year << "-" << month << "-" << day;
        } else {
            EXPECT_EQ(date.Day, previous.Day + 1);
            EXPECT_EQ(date.Month, previous.Month);
            EXPECT_EQ(date.Leap, previous.Leap);
        }
        previous = date;
    }
}

TEST(FillLunisolarRokuyo, LeavesMonthsOutsideTheRangeEmpty) {
    std::array<std::string_view, 32> labels;
    // Filled with a marker first, so that a call that returns without touching the array fails the
    // test.
    labels.fill("x");
    qmx::FillLunisolarRokuyo(1872, 12, 31, labels);
    for (std::string_view label : labels)
        EXPECT_EQ(label, "");
    labels.fill("x");
    qmx::FillLunisolarRokuyo(2101, 1, 31, labels);
    for (std::string_view label : labels)
        EXPECT_EQ(label, "");
    qmx::FillLunisolarRokuyo(1995, 2, 40, labels); // never past the month's last day
    EXPECT_EQ(labels[28], qmx::LunisolarRokuyo(1995, 2, 28));
    EXPECT_EQ(labels[29], "");
}

} // namespace
