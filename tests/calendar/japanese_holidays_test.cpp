#include "calendar/japanese_holidays.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calendar/dates.h"

namespace {

using qmx::HolidayKind;

// "MM-DD name" per holiday, so that a failure shows the whole year.
std::vector<std::string> YearAsText(int year) {
    std::vector<std::string> lines;
    for (const qmx::JapaneseHoliday &h : qmx::JapaneseHolidays(year)) {
        char date[16];
        std::snprintf(date, sizeof date, "%02d-%02d ", h.Month, h.Day);
        lines.push_back(date + std::string(h.Name));
    }
    return lines;
}

TEST(JapaneseHolidays, WholeYears) {
    struct Case {
        int year;
        std::vector<std::string> expected;
    } const cases[] = {
        {2026,
         {"01-01 元日", "01-12 成人の日", "02-11 建国記念の日", "02-23 天皇誕生日",
          "03-20 春分の日", "04-29 昭和の日", "05-03 憲法記念日", "05-04 みどりの日",
          "05-05 こどもの日",
          "05-06 振替休日", // 3 May was a Sunday; 4 and 5 May are holidays themselves
          "07-20 海の日", "08-11 山の日", "09-21 敬老の日", "09-22 国民の休日", "09-23 秋分の日",
          "10-12 スポーツの日", "11-03 文化の日", "11-23 勤労感謝の日"}},
        // The accession: 1 May and 22 October by a law of their own, 30 April and
        // 2 May between two holidays, no Emperor's Birthday at all.
        {2019, {"01-01 元日",       "01-14 成人の日",    "02-11 建国記念の日",   "03-21 春分の日",
                "04-29 昭和の日",   "04-30 国民の休日",  "05-01 天皇の即位の日", "05-02 国民の休日",
                "05-03 憲法記念日", "05-04 みどりの日",  "05-05 こどもの日",     "05-06 振替休日",
                "07-15 海の日",     "08-11 山の日",      "08-12 振替休日",       "09-16 敬老の日",
                "09-23 秋分の日",   "10-14 体育の日",    "10-22 即位礼正殿の儀", "11-03 文化の日",
                "11-04 振替休日",   "11-23 勤労感謝の日"}},
        // The Olympic moves: Marine Day and Sports Day before the opening, Mountain
        // Day after the closing; Sports Day is renamed and October has no holiday.
        {2020,
         {"01-01 元日", "01-13 成人の日", "02-11 建国記念の日", "02-23 天皇誕生日",
          "02-24 振替休日", "03-20 春分の日", "04-29 昭和の日", "05-03 憲法記念日",
          "05-04 みどりの日", "05-05 こどもの日", "05-06 振替休日", "07-23 海の日",
          "07-24 スポーツの日", "08-10 山の日", "09-21 敬老の日", "09-22 秋分の日",
          "11-03 文化の日", "11-23 勤労感謝の日"}},
        {2021,
         {"01-01 元日", "01-11 成人の日", "02-11 建国記念の日", "02-23 天皇誕生日",
          "03-20 春分の日", "04-29 昭和の日", "05-03 憲法記念日", "05-04 みどりの日",
          "05-05 こどもの日", "07-22 海の日", "07-23 スポーツの日", "08-08 山の日",
          "08-09 振替休日", "09-20 敬老の日", "09-23 秋分の日", "11-03 文化の日",
          "11-23 勤労感謝の日"}},
        // Substitutes from 12 April 1973: 11 February (a Sunday) still had none.
        {1973,
         {"01-01 元日", "01-15 成人の日", "02-11 建国記念の日", "03-21 春分の日",
          "04-29 天皇誕生日", "04-30 振替休日", "05-03 憲法記念日", "05-05 こどもの日",
          "09-15 敬老の日", "09-23 秋分の日", "09-24 振替休日", "10-10 体育の日", "11-03 文化の日",
          "11-23 勤労感謝の日"}},
        {1988,
         {"01-01 元日", "01-15 成人の日", "02-11 建国記念の日", "03-20 春分の日", "03-21 振替休日",
          "04-29 天皇誕生日", "05-03 憲法記念日", "05-04 国民の休日", "05-05 こどもの日",
          "09-15 敬老の日", "09-23 秋分の日", "10-10 体育の日", "11-03 文化の日",
          "11-23 勤労感謝の日"}},
        // 1 January on a Saturday: no substitute.
        {2028,
         {"01-01 元日", "01-10 成人の日", "02-11 建国記念の日", "02-23 天皇誕生日",
          "03-20 春分の日", "04-29 昭和の日", "05-03 憲法記念日", "05-04 みどりの日",
          "05-05 こどもの日", "07-17 海の日", "08-11 山の日", "09-18 敬老の日", "09-22 秋分の日",
          "10-09 スポーツの日", "11-03 文化の日", "11-23 勤労感謝の日"}},
        // The Act from 20 July 1948: the vernal equinox and the spring days of that
        // year came before it.
        {1948, {"09-23 秋分の日", "11-03 文化の日", "11-23 勤労感謝の日"}},
        // Respect for the Aged Day and Health-Sports Day from 1966, National
        // Foundation Day only from 1967.
        {1966,
         {"01-01 元日", "01-15 成人の日", "03-21 春分の日", "04-29 天皇誕生日", "05-03 憲法記念日",
          "05-05 こどもの日", "09-15 敬老の日", "09-23 秋分の日", "10-10 体育の日",
          "11-03 文化の日", "11-23 勤労感謝の日"}},
        // The funeral of the Shōwa Emperor; 29 April becomes Greenery Day and the
        // Emperor's Birthday moves to 23 December.
        {1989,
         {"01-01 元日", "01-02 振替休日", "01-15 成人の日", "01-16 振替休日", "02-11 建国記念の日",
          "02-24 昭和天皇の大喪の礼", "03-21 春分の日", "04-29 みどりの日", "05-03 憲法記念日",
          "05-04 国民の休日", "05-05 こどもの日", "09-15 敬老の日", "09-23 秋分の日",
          "10-10 体育の日", "11-03 文化の日", "11-23 勤労感謝の日", "12-23 天皇誕生日"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(YearAsText(c.year), c.expected);
    }
}

TEST(JapaneseHolidays, AmendmentsOnTheirDays) {
    struct Case {
        int year, month, day;
        const char *name; // nullptr: no holiday
    } const cases[] = {
        {1959, 4, 10, "皇太子明仁親王の結婚の儀"},
        {1990, 11, 12, "即位礼正殿の儀"},
        {1993, 6, 9, "皇太子徳仁親王の結婚の儀"},
        {1995, 7, 20, nullptr}, // Marine Day only from 1996
        {1996, 7, 20, "海の日"},
        {2002, 7, 20, "海の日"}, // a Saturday, still the fixed day
        {2003, 7, 21, "海の日"}, // the third Monday
        {1999, 1, 15, "成人の日"},
        {2000, 1, 15, nullptr}, // the second Monday from 2000: 10 January
        {2000, 1, 10, "成人の日"},
        {2000, 10, 9, "体育の日"},
        {2002, 9, 15, "敬老の日"},
        {2003, 9, 15, "敬老の日"}, // a Monday, the third one
        {2004, 9, 15, nullptr},
        {2006, 4, 29, "みどりの日"},
        {2007, 4, 29, "昭和の日"},
        {2007, 5, 4, "みどりの日"},
        {2015, 8, 11, nullptr}, // Mountain Day from 2016
        {2016, 8, 11, "山の日"},
        {2018, 12, 23, "天皇誕生日"},
        {2019, 12, 23, nullptr},
        {2019, 2, 23, nullptr},
        {2022, 10, 10, "スポーツの日"},
        {2100, 3, 20, "春分の日"},
        {1985, 5, 4, nullptr},    // a Saturday between two holidays, before 27 December 1985
        {1986, 5, 4, nullptr},    // a Sunday: no citizens' holiday until 2007
        {1987, 5, 4, "振替休日"}, // the Monday after 3 May, not a citizens' holiday
        {2008, 5, 6, "振替休日"}, // 4 May on a Sunday: past 5 May to the 6th
        {2024, 9, 23, "振替休日"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "/" << c.month << "/" << c.day);
        const auto holiday = qmx::JapaneseHolidayOn(c.year, c.month, c.day);
        if (c.name == nullptr) {
            EXPECT_FALSE(holiday.has_value()) << holiday->Name;
        } else {
            ASSERT_TRUE(holiday.has_value());
            EXPECT_EQ(holiday->Name, c.name);
        }
    }
}

TEST(JapaneseHolidays, KindsMatchTheNamesOfTheDaysOff) {
    EXPECT_EQ(qmx::JapaneseHolidayOn(2026, 5, 6)->Kind, HolidayKind::Substitute);
    EXPECT_EQ(qmx::JapaneseHolidayOn(2026, 9, 22)->Kind, HolidayKind::Citizens);
    EXPECT_EQ(qmx::JapaneseHolidayOn(2019, 5, 1)->Kind, HolidayKind::National);
    EXPECT_EQ(qmx::JapaneseHolidayOn(2026, 9, 23)->Kind, HolidayKind::National);
}

TEST(JapaneseHolidays, NoneOutsideTheYearsOfTheAct) {
    EXPECT_TRUE(qmx::JapaneseHolidays(1947).empty());
    EXPECT_TRUE(qmx::JapaneseHolidays(2101).empty());
    EXPECT_TRUE(qmx::JapaneseHolidays(-1).empty());
    EXPECT_FALSE(qmx::JapaneseHolidays(2100).empty());
    EXPECT_FALSE(qmx::JapaneseHolidayOn(1947, 1, 1).has_value());
}

TEST(JapaneseHolidays, MonthIsTheYearCutToIt) {
    const auto may = qmx::JapaneseHolidaysOfMonth(2019, 5);
    ASSERT_EQ(may.size(), 6u);
    EXPECT_EQ(may.front().Day, 1);
    EXPECT_EQ(may.back().Day, 6);
    EXPECT_TRUE(qmx::JapaneseHolidaysOfMonth(2026, 6).empty());
}

// Over every year: in date order, and every substitute and citizens' holiday is
// one the rules in force that year allow.
TEST(JapaneseHolidays, EveryYearKeepsTheRulesOfItsTime) {
    for (int year = qmx::kFirstHolidayYear; year <= qmx::kLastHolidayYear; ++year) {
        SCOPED_TRACE(year);
        const auto holidays = qmx::JapaneseHolidays(year);
        const auto serial = [&](const qmx::JapaneseHoliday &h) {
            return qmx::DayValue(h.Year, h.Month, h.Day, qmx::kDayValueSerial);
        };
        const auto nationalOn = [&](int32_t day) {
            for (const auto &h : holidays)
                if (serial(h) == day && h.Kind == HolidayKind::National)
                    return true;
            return false;
        };
        for (std::size_t i = 0; i < holidays.size(); ++i) {
            const auto &h = holidays[i];
            ASSERT_GE(h.Day, 1);
            ASSERT_LE(h.Day, qmx::DaysInMonth(year, h.Month));
            ASSERT_FALSE(h.Name.empty());
            if (i > 0) {
                ASSERT_LT(serial(holidays[i - 1]), serial(h));
            }
            const int32_t day = serial(h);
            if (h.Kind == HolidayKind::Substitute) {
                ASSERT_GE(qmx::DateKey(h.Year, h.Month, h.Day), qmx::DateKey(1973, 4, 12));
                // Back over holidays to a Sunday holiday; until 2006 only one day back.
                int32_t back = day - 1;
                while (year >= 2007 && nationalOn(back) &&
                       qmx::DayValue(1, 1, back, qmx::kDayValueWeekday) != 0)
                    --back;
                EXPECT_TRUE(nationalOn(back)) << h.Month << "/" << h.Day;
                EXPECT_EQ(qmx::DayValue(1, 1, back, qmx::kDayValueWeekday), 0)
                    << h.Month << "/" << h.Day;
            }
            if (h.Kind == HolidayKind::Citizens) {
                ASSERT_GE(qmx::DateKey(h.Year, h.Month, h.Day), qmx::DateKey(1985, 12, 27));
                EXPECT_TRUE(nationalOn(day - 1) && nationalOn(day + 1)) << h.Month << "/" << h.Day;
            }
        }
    }
}

TEST(EquinoxDayByFormula, GivesEveryAnnouncedDay) {
    const auto announced = qmx::AnnouncedEquinoxes();
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.front().Year, 1948);
    for (const qmx::AnnouncedEquinoxDays &entry : announced) {
        SCOPED_TRACE(entry.Year);
        EXPECT_EQ(qmx::EquinoxDayByFormula(entry.Year, qmx::Equinox::Vernal), entry.Vernal);
        EXPECT_EQ(qmx::EquinoxDayByFormula(entry.Year, qmx::Equinox::Autumnal), entry.Autumnal);
    }
}

TEST(EquinoxDay, AnnouncedThenFormula) {
    struct Case {
        int year, vernal, autumnal;
    } const cases[] = {
        {1951, 21, 24}, {1960, 20, 23}, {2012, 20, 22}, {2026, 20, 23}, {2027, 21, 23},
        {2028, 20, 22}, {2044, 20, 22}, {2099, 20, 23}, {2100, 20, 23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(qmx::EquinoxDay(c.year, qmx::Equinox::Vernal), c.vernal);
        EXPECT_EQ(qmx::EquinoxDay(c.year, qmx::Equinox::Autumnal), c.autumnal);
    }
    EXPECT_EQ(qmx::EquinoxDayByFormula(1899, qmx::Equinox::Vernal), 0);
    EXPECT_EQ(qmx::EquinoxDayByFormula(2151, qmx::Equinox::Autumnal), 0);
}

} // namespace
