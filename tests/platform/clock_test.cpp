/*
 * Sets, resets and reads the settable clock, and checks the day arithmetic and text parsing beside
 * it. A moment given to SetClock is what CurrentLocalTime then returns until ResetClock brings the
 * real time back. That moment outlives the test that set it, so the fixture resets the clock after
 * each test, even one ended early by an ASSERT.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/local_time.h"

namespace {

class Clock : public ::testing::Test {
protected:
    void TearDown() override { platform::ResetClock(); }
};

using testsupport::At;

TEST_F(Clock, ASetClockStandsStillAndGivesTheWeekday) {
    ASSERT_TRUE(platform::SetClock(At(1995, 5, 3, 2, 30)));
    const LocalDateTime now = platform::CurrentLocalTime();
    EXPECT_EQ(now.Year, 1995);
    EXPECT_EQ(now.Month, 5);
    EXPECT_EQ(now.Day, 3);
    EXPECT_EQ(now.Hour, 2);
    EXPECT_EQ(now.Minute, 30);
    // At is given no weekday here, so the 3 is worked out from the date.
    EXPECT_EQ(now.DayOfWeek, 3); // Wednesday
    platform::ResetClock();
    EXPECT_GE(platform::CurrentLocalTime().Year, 2024);
}

TEST_F(Clock, ImpossibleMomentsAreRefused) {
    // One wrong field each: no leap day in 1995, year 0, month 13, hour 24.
    for (const LocalDateTime &t :
         {At(1995, 2, 29), At(0, 1, 1), At(1995, 13, 1), At(1995, 1, 1, 24)})
        EXPECT_FALSE(platform::SetClock(t));
}

TEST_F(Clock, DaysAreAddedAcrossMonthsAndLeapDays) {
    struct Case {
        LocalDateTime From;
        int Days;
        int Y, M, D, Weekday;
    };
    // 2000 divides by 400 and so has a 29 February, 1995 has none. The rows adding 0 days check
    // the weekday at years 1 and 9999.
    const Case cases[] = {
        {At(1995, 3, 1, 2, 30), -1, 1995, 2, 28, 2}, {At(2000, 3, 1), -1, 2000, 2, 29, 2},
        {At(1999, 12, 31), 1, 2000, 1, 1, 6},        {At(1, 1, 1), 0, 1, 1, 1, 1},
        {At(9999, 12, 31), 0, 9999, 12, 31, 5},
    };
    for (const Case &c : cases) {
        const LocalDateTime t = platform::AddDays(c.From, c.Days);
        EXPECT_EQ(t.Year, c.Y);
        EXPECT_EQ(t.Month, c.M);
        EXPECT_EQ(t.Day, c.D);
        EXPECT_EQ(t.DayOfWeek, c.Weekday) << c.Y << "/" << c.M << "/" << c.D;
        EXPECT_EQ(t.Hour, c.From.Hour);
    }
}

TEST_F(Clock, CommandLineTexts) {
    struct Case {
        const char *Text;
        bool Valid;
        int Hour, Minute, Second;
    };
    // The time may be left out and then reads as midnight, but month and day need two digits, and
    // nothing may follow the text.
    const Case cases[] = {
        {"1995/03/01 02:30", true, 2, 30, 0},  {"1995-03-01T02:30:15", true, 2, 30, 15},
        {"1995/03/01", true, 0, 0, 0},         {"1995/3/1", false, 0, 0, 0},
        {"1995/02/29 00:00", false, 0, 0, 0},  {"1995/03/01 25:00", false, 0, 0, 0},
        {"1995/03/01 02:30x", false, 0, 0, 0}, {"", false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const std::optional<LocalDateTime> t = platform::ParseClockText(c.Text);
        ASSERT_EQ(t.has_value(), c.Valid) << c.Text;
        if (t) {
            EXPECT_EQ(t->Hour, c.Hour);
            EXPECT_EQ(t->Minute, c.Minute);
            EXPECT_EQ(t->Second, c.Second);
            EXPECT_EQ(t->DayOfWeek, 3); // 1 March 1995
        }
    }
}

} // namespace
