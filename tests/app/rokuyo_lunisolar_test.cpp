// The built-in year tables stay the labels of 1990..2009; the lunisolar
// calendar computed from astronomy must give the same labels there, day for day.
#include <gtest/gtest.h>

#include "app/model/rokuyo.h"
#include "calendar/dates.h"
#include "calendar/lunisolar.h"

namespace {

TEST(LunisolarRokuyo, EqualsTheBuiltInTablesOnEveryDayOf1990To2009) {
    int days = 0;
    for (int year = velmarl::kRokuyoFirstYear; year <= velmarl::kRokuyoLastYear; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= qmx::DaysInMonth(year, month); ++day, ++days) {
                const auto builtIn = velmarl::RokuyoDigit(year, month, day);
                const auto lunar = qmx::LunisolarDateOf(year, month, day);
                // Ends the test at the first date that either side has no answer for, because the
                // checks below dereference both.
                ASSERT_TRUE(builtIn && lunar) << year << "-" << month << "-" << day;
                EXPECT_EQ(qmx::RokuyoDigitOf(*lunar), *builtIn)
                    << year << "-" << month << "-" << day << ": lunar "
                    << (lunar->Leap ? "leap " : "") << lunar->Month << "/" << lunar->Day;
                EXPECT_EQ(qmx::LunisolarRokuyo(year, month, day),
                          velmarl::RokuyoName(year, month, day));
            }
    // Shows that the loops covered the whole range: with the year bounds wrong or reversed, the
    // comparisons above could pass on too few days or none.
    EXPECT_EQ(days, 7305); // 20 years, 5 of them leap
}

TEST(LunisolarRokuyo, FillsAMonthAsTheBuiltInTablesDo) {
    velmarl::RokuyoLabels builtIn, computedText;
    // The computed fill is tried on an array of views as well as on RokuyoLabels. This one is not
    // reset between months, so a label of 31 January left standing would show up in February.
    std::array<std::string_view, 32> computed;
    for (int year = velmarl::kRokuyoFirstYear; year <= velmarl::kRokuyoLastYear; ++year)
        for (int month = 1; month <= 12; ++month) {
            const int days = qmx::DaysInMonth(year, month);
            velmarl::FillRokuyo(year, month, days, builtIn);
            qmx::FillLunisolarRokuyo(year, month, days, computed);
            computedText.fill("stale"); // every element is written, the unused ones emptied
            qmx::FillLunisolarRokuyo(year, month, days, computedText);
            // The index is the day of the month, so the slots that are no day are compared too:
            // for February 1990 these are 0 and 29 to 31.
            for (int d = 0; d < 32; ++d) {
                EXPECT_EQ(computed[d], builtIn[d]) << year << "-" << month << "-" << d;
                EXPECT_EQ(computedText[d], builtIn[d]) << year << "-" << month << "-" << d;
            }
        }
}

} // namespace
