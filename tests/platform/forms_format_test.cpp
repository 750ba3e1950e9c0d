// The Japanese date formats and the two-digit number format.
#include <gtest/gtest.h>

#include "platform/forms/format.h"
#include "platform/system/clock.h"

namespace {

// Fields left out of a DateTime are zero, so such cases mean midnight. The same letters change
// meaning with their place: "mm" is the month in "mm/dd" but the minutes after "hh:". Text in
// quotes is copied as it stands, and a quote that is never closed runs to the end of the pattern.
TEST(FormsFormat, DatePatternsAndNamedFormats) {
    struct Case {
        forms::DateTime when;
        const char *pattern;
        const char *expected;
    };
    const Case cases[] = {
        {{1995, 3, 10, 9, 5, 7}, "yyyy/m/d(aaa)", "1995/3/10(金)"},
        {{2000, 1, 1}, "yyyy/m/d(aaa)", "2000/1/1(土)"},
        {{1995, 5, 3}, "mm/dd(aaa)", "05/03(水)"},
        {{1995, 5, 7}, "mm/dd(aaa)", "05/07(日)"},
        {{1995, 5, 8}, "mm/dd(aaa)", "05/08(月)"},
        {{1995, 5, 9}, "aaa", "火"},
        {{1995, 5, 11}, "aaa", "木"},
        {{1995, 5, 11}, "aaaa", "木曜日"},
        {{1995, 3, 10}, "Long Date", "1995年3月10日"},
        {{1995, 12, 31}, "Long Date", "1995年12月31日"},
        {{1995, 3, 10, 9, 5, 7}, "Short Time", "09:05"},
        {{1995, 3, 10, 23, 59}, "Short Time", "23:59"},
        {{1995, 3, 10, 0, 0}, "Short Time", "00:00"},
        {{1995, 3, 10, 9, 5}, "hh", "09"},
        {{1995, 3, 10, 14, 37}, "hh:mm", "14:37"},
        {{1995, 3, 10, 14, 37}, "h:nn", "14:37"},
        {{1995, 5, 3}, "\"<\"yyyy/mm/dd\">\" (aaa)", "<1995/05/03> (水)"},
        {{1995, 5, 3}, "yy-m-d", "95-5-3"},
        {{1995, 5, 3}, "\"unclosed", "unclosed"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(forms::Format(c.when, c.pattern), c.expected) << c.pattern;
}

// "00" sets a least width, not a limit: 7 becomes "07" while 124 keeps its three digits. The sign
// is not counted, so -3 gives "-03".
TEST(FormsFormat, NumberPatterns) {
    EXPECT_EQ(forms::Format(int64_t{7}, "00"), "07");
    EXPECT_EQ(forms::Format(int64_t{30}, "00"), "30");
    EXPECT_EQ(forms::Format(int64_t{124}, "00"), "124");
    EXPECT_EQ(forms::Format(int64_t{-3}, "00"), "-03");
    EXPECT_EQ(forms::Format(int64_t{5}, "General"), "5");
}

// Monday counts as 1 and Saturday as 6. The dates sit around the leap rule: 1900 has no 29
// February, 2000 has one.
TEST(FormsFormat, WeekdayOverCenturies) {
    EXPECT_EQ(forms::Weekday(1, 1, 1), 1);      // a Monday
    EXPECT_EQ(forms::Weekday(1900, 3, 1), 4);   // Thursday, after a non-leap February
    EXPECT_EQ(forms::Weekday(2000, 2, 29), 2);  // Tuesday
    EXPECT_EQ(forms::Weekday(2078, 12, 31), 6); // Saturday
}

TEST(FormsFormat, NowFollowsThePlatformClock) {
    // The clock is shared by the whole process, so it has to be reset below or later tests would
    // go on living in 1999.
    ASSERT_TRUE(platform::SetClock(LocalDateTime{1999, 12, 31, 2, 30, 0, 0}));
    EXPECT_EQ(forms::Format(forms::Now(), "yyyy/m/d(aaa) hh:nn"), "1999/12/31(金) 02:30");
    platform::ResetClock();
    // A lower bound, since the real date moves on; a clock still set to 1999 would fail it.
    EXPECT_GE(forms::Now().year, 2024);
}

} // namespace
