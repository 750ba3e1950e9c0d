// The Option menu's calendar items on the real FrmMain: six-day labels for every
// year and today's holidays, their settings, and a toggle that applies at once
// without moving the shown day or dropping what was typed.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/model/date_text.h"
#include "app/model/settings.h"
#include "app/window/calendar_options.h"
#include "calendar/lunisolar.h"
#include "calendar/present_holidays.h"
#include "tests/app/main_window_fixture.h"

namespace {

class CalendarOptionsTest : public MainWindowTest {
protected:
    bool Ticked(const char *item) { return Form()(item).Bool("Checked"); }

    QMenu *OptionMenu() {
        for (QAction *a : Window()->findChild<QMenuBar *>()->actions())
            if (a->menu() && a->text() == QString::fromUtf8("ｵﾌﾟｼｮﾝ(&Oﾗ)")) // one access key shown
                return a->menu();
        return nullptr;
    }
    // As the user picks the item from the menu.
    void Pick(const char *caption) {
        QMenu *menu = OptionMenu();
        ASSERT_TRUE(menu);
        for (QAction *a : menu->actions())
            if (WithoutAccessKeys(a->text()) == QString::fromUtf8(caption)) {
                a->trigger();
                QApplication::processEvents();
                return;
            }
        FAIL() << "no item " << caption;
    }
    // A grid cell as shown, read without moving the grid's cursor.
    std::string Cell(int row, int col) {
        const QTableWidgetItem *item = Window()->findChild<QTableWidget *>("Grid1")->item(row, col);
        return item ? item->text().toStdString() : std::string();
    }
    // Pixels in the holiday magenta within day d's cell of a calendar, the
    // cell laid out as the control lays out its month (a ninth of the width
    // a column, a tenth of the height a week, the weeks from three tenths).
    int HolidayPixels(int calendar, int day) {
        QWidget *w = WidgetOf(Calendar(calendar));
        EXPECT_TRUE(w);
        if (!w)
            return -1;
        const QImage image = w->grab().toImage();
        const int cw = image.width() / 9, f1 = static_cast<int>(0.1 * image.height()),
                  f3 = static_cast<int>(0.3 * image.height());
        const int p = velmarl::WeekdayOf(static_cast<int>(Calendar(calendar).Int("Year")),
                                         static_cast<int>(Calendar(calendar).Int("Month")), 1) +
                      day - 1;
        const int left = cw * (p % 7 + 1), top = f3 + p / 7 * f1;
        int count = 0;
        for (int y = top; y < top + f1; ++y)
            for (int x = left; x < left + cw; ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF ? 1 : 0;
        return count;
    }
    std::string LabelOf(int row) {
        const std::string cell = Cell(row, 0);
        return cell.substr(cell.find('\n') + 2); // after the line end and its blank
    }
};

// A user of today sees today's holidays and labels unless the file says
// "False"; the marks of entry days stay opt-in.
TEST(CalendarOptionSettings, FalseUnticksAndAnythingElseGivesTheDefault) {
    struct Case {
        const char *stored;
        bool calendarOptions, marks;
    } cases[] = {{nullptr, true, false}, {"", true, false},     {"False", false, false},
                 {"True", true, true},   {"true", true, false}, {"FALSE", true, false},
                 {"0", true, false}};
    for (const Case &c : cases) {
        testsupport::TempDir windows;
        testsupport::ScopedEnv env{kWindowsDirVariable, windows.Path()};
        if (c.stored)
            for (const char *key : {"RokuyoAllYears", "PresentHolidays", "MarkEntryDays"})
                velmarl::WriteIni("VELMARL", key, c.stored);
        const char *what = c.stored ? c.stored : "missing";
        EXPECT_EQ(velmarl::ReadRokuyoAllYears(), c.calendarOptions) << what;
        EXPECT_EQ(velmarl::ReadPresentHolidays(), c.calendarOptions) << what;
        EXPECT_EQ(velmarl::ReadMarkEntryDays(), c.marks) << what;
    }
}

// Covers both ends of the computed range: with the tick, 1873 and 2100 have labels while 1872 and
// 2101 stay empty. The 1995 cases expect the same label with and without the tick, so the tick
// must not replace what the tables hold.
TEST(CalendarOptionLabels, TablesKeepTheirYearsAndTheTickAddsTheRest) {
    struct Case {
        int year, month, day;
        bool allYears;
        std::string_view label;
    } cases[] = {
        {2026, 1, 1, false, ""},
        {2026, 1, 1, true, qmx::LunisolarRokuyo(2026, 1, 1)},
        {1989, 12, 31, true, qmx::LunisolarRokuyo(1989, 12, 31)},
        {1995, 1, 1, false, "赤口"},
        {1995, 1, 1, true, "赤口"},
        {2000, 1, 1, true, "大安"},
        {1873, 1, 1, true, qmx::LunisolarRokuyo(1873, 1, 1)},
        {2100, 12, 31, true, qmx::LunisolarRokuyo(2100, 12, 31)},
        {1872, 12, 31, true, ""},
        {2101, 1, 1, true, ""},
    };
    for (const Case &c : cases) {
        velmarl::RokuyoLabels labels;
        // Filled with a marker so that entries the function leaves untouched show up; index 0 is
        // no day and must come back empty.
        labels.fill("stale");
        // A length of 31 fits all cases, as their months are January or December.
        velmarl::FillShownRokuyo(c.year, c.month, 31, c.allYears, labels);
        EXPECT_EQ(labels[c.day], c.label) << c.year << "/" << c.month << "/" << c.day;
        EXPECT_EQ(labels[0], "");
    }
    // Without this, the 2026 comparison above could pass with both sides empty.
    EXPECT_FALSE(qmx::LunisolarRokuyo(2026, 1, 1).empty());
}

TEST_F(CalendarOptionsTest, TheItemsFollowTheTimeOptionAndTheOtherItems) {
    Start(At(2026, 1, 15));
    QMenu *menu = OptionMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> captions;
    for (QAction *a : menu->actions())
        captions.push_back(WithoutAccessKeys(a->text()).toStdString());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"起動時に時刻を挿入", "六曜を全年表示", "日付変更時刻...",
                                        "ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘの設定...", "現行の祝日で表示",
                                        "日記のある日に印", "同期の設定...", "今すぐ同期"}));
}

TEST_F(CalendarOptionsTest, TodaysCalendarByDefaultAndStoredAtExit) {
    Start(At(2026, 1, 15));
    EXPECT_TRUE(Ticked(velmarl::frm_main::mnuRokuyoAll));
    EXPECT_TRUE(Ticked(velmarl::frm_main::mnuPresentHoliday));
    EXPECT_FALSE(Ticked(velmarl::frm_main::mnuMarkEntryDays));
    EXPECT_EQ(Calendar(1).Text("SpecialDays"), qmx::PresentHolidaysSpecialDays(2026, 1));
    EXPECT_EQ(LabelOf(0), qmx::LunisolarRokuyo(2026, 1, 1));
    ASSERT_TRUE(Form().Unload());
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "RokuyoAllYears"), "True");
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "PresentHolidays"), "True");
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "MarkEntryDays"), "False");
}

// As a new user sees January 2027: Coming-of-Age Day on the second Monday, the
// 15th a plain Friday; with the fixed list, as the user who chose it sees it.
TEST_F(CalendarOptionsTest, January2027DrawnWithTodaysHolidaysByDefault) {
    struct Case {
        const char *stored; // nullptr: a settings file without the key
        std::vector<int> holidays, plain;
    } cases[] = {
        {nullptr, {1, 11}, {15, 12, 20}},
        {"False", {1, 15}, {11, 12, 20}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(velmarl::EndSettings().Ok()); // the last run's: the setting goes to the file
        if (c.stored)
            velmarl::WriteIni("VELMARL", "PresentHolidays", c.stored);
        Start(At(2027, 1, 20)); // the cursor's highlight away from the days looked at
        ASSERT_EQ(Calendar(1).Int("Month"), 1);
        const char *what = c.stored ? c.stored : "no key";
        for (int day : c.holidays)
            EXPECT_GT(HolidayPixels(1, day), 0) << what << ": 1/" << day;
        for (int day : c.plain)
            EXPECT_EQ(HolidayPixels(1, day), 0) << what << ": 1/" << day;
        window.reset();
        platform::WithdrawAllTopLevelWindows();
    }
}

// The grid's date column in the calendars' colours: Saturdays blue, Sundays in
// the holiday red, holidays magenta, as the tick has them, and a month loaded
// later too; plain days keep the grid's colour.
TEST_F(CalendarOptionsTest, DateColumnInTheCalendarsColours) {
    constexpr int64_t kPlain = -1, kBlack = 0, kBlue = 0xFF0000, kRed = 0x0000FF,
                      kMagenta = 0xFF00FF;
    const auto colorOf = [&](int day) {
        return Grid().Get("ForeColorArray", (day - 1) * 2).AsInt();
    };
    Start(At(2027, 1, 20));
    struct Case {
        int day;
        int64_t ticked, fixed;
    } january[] = {
        {1, kMagenta, kMagenta}, // New Year's Day, a Friday
        {2, kBlue, kBlue},       // Saturday
        {3, kRed, kRed},         // Sunday
        {11, kMagenta, kPlain},  // Coming-of-Age Day, the second Monday
        {15, kBlack, kMagenta},  // the fixed list's day, put back to black as a Friday
        {20, kPlain, kPlain},
    };
    for (const Case &c : january)
        EXPECT_EQ(colorOf(c.day), c.ticked) << "1/" << c.day;
    Pick("現行の祝日で表示");
    ASSERT_FALSE(Ticked(velmarl::frm_main::mnuPresentHoliday));
    for (const Case &c : january)
        EXPECT_EQ(colorOf(c.day), c.fixed) << "fixed: 1/" << c.day;
    Pick("現行の祝日で表示");
    ASSERT_TRUE(window->MoveMonth(1)); // February 2027: 2/11 and 2/23, 2/13 a Saturday
    for (const auto &[day, color] :
         {std::pair{11, kMagenta}, {23, kMagenta}, {13, kBlue}, {14, kRed}, {15, kPlain}})
        EXPECT_EQ(colorOf(day), color) << "2/" << day;
}

// A user who chose the fixed list and the tables alone keeps them.
TEST_F(CalendarOptionsTest, FalseKeepsTheFixedCalendar) {
    velmarl::WriteIni("VELMARL", "RokuyoAllYears", "False");
    velmarl::WriteIni("VELMARL", "PresentHolidays", "False");
    Start(At(2026, 1, 15));
    EXPECT_FALSE(Ticked(velmarl::frm_main::mnuRokuyoAll));
    EXPECT_FALSE(Ticked(velmarl::frm_main::mnuPresentHoliday));
    EXPECT_EQ(Calendar(1).Text("SpecialDays"), velmarl::CalendarSpecialDays(window->Equinox()));
    EXPECT_EQ(LabelOf(0), "");
    ASSERT_TRUE(Form().Unload());
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "RokuyoAllYears"), "False");
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "PresentHolidays"), "False");
}

TEST_F(CalendarOptionsTest, TicksComeBackFromTheSettingsAndGoBackToThem) {
    velmarl::WriteIni("VELMARL", "RokuyoAllYears", "True");
    velmarl::WriteIni("VELMARL", "PresentHolidays", "True");
    Start(At(2026, 1, 15));
    EXPECT_TRUE(Ticked(velmarl::frm_main::mnuRokuyoAll));
    EXPECT_TRUE(Ticked(velmarl::frm_main::mnuPresentHoliday));
    Pick("六曜を全年表示");
    EXPECT_FALSE(state.Options.RokuyoAllYears);
    EXPECT_FALSE(Ticked(velmarl::frm_main::mnuRokuyoAll)) << "the tick drawn from the option";
    // What is stored is the option, not a check mark set some other way.
    EXPECT_TRUE(Form()(velmarl::frm_main::mnuPresentHoliday).Set("Checked", false));
    ASSERT_TRUE(Form().Unload());
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "RokuyoAllYears"), "False");
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "PresentHolidays"), "True");
    EXPECT_EQ(velmarl::ReadIni("COMMON", "TimeIns"), "False") << "the time option apart";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CalendarOptionsTest, GridLabelsOf2026ByTheTick) {
    velmarl::WriteIni("VELMARL", "RokuyoAllYears", "False");
    Start(At(2026, 1, 15));
    for (int row : {0, 14, 30})
        EXPECT_EQ(LabelOf(row), "") << row;
    EXPECT_EQ(Cell(0, 0), "01/01(木)\n ");

    Pick("六曜を全年表示");
    ASSERT_TRUE(Ticked(velmarl::frm_main::mnuRokuyoAll));
    for (int row = 0; row < 31; ++row)
        EXPECT_EQ(LabelOf(row), qmx::LunisolarRokuyo(2026, 1, row + 1)) << row;
    EXPECT_FALSE(LabelOf(0).empty());

    // A month loaded later has them too; one of the tables' years keeps the table.
    ASSERT_TRUE(window->MoveMonth(1));
    EXPECT_EQ(LabelOf(0), qmx::LunisolarRokuyo(2026, 2, 1));
    ASSERT_TRUE(window->GoToDate(1995, 1, 1));
    EXPECT_EQ(LabelOf(0), "赤口");

    Pick("六曜を全年表示");
    EXPECT_EQ(LabelOf(0), "赤口");
}

TEST_F(CalendarOptionsTest, UntickedTheCalendarsKeepTheFixedText) {
    velmarl::WriteIni("VELMARL", "PresentHolidays", "False");
    Start(At(2026, 1, 15));
    const std::string fixed = velmarl::CalendarSpecialDays(window->Equinox());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Calendar(i).Text("SpecialDays"), fixed) << i;
}

// Each calendar has the holidays of the month it shows; a month whose holidays
// are not known keeps the fixed text.
TEST_F(CalendarOptionsTest, TickedEachCalendarHasTheHolidaysOfItsMonth) {
    velmarl::WriteIni("VELMARL", "PresentHolidays", "True");
    struct Case {
        LocalDateTime today;
        // The middle calendar shows the month of today, with the months before and after it on
        // either side; the January and December cases cross a year boundary, as 2026/1 does with
        // 2025/12.
        int shown[3][2]; // year, month of calendars 0..2
    } cases[] = {
        {At(2026, 1, 15), {{2025, 12}, {2026, 1}, {2026, 2}}},
        {At(2026, 5, 3), {{2026, 4}, {2026, 5}, {2026, 6}}},
        {At(2026, 9, 21), {{2026, 8}, {2026, 9}, {2026, 10}}},
        {At(2019, 5, 1), {{2019, 4}, {2019, 5}, {2019, 6}}},
        {At(1948, 1, 10), {{1947, 12}, {1948, 1}, {1948, 2}}},
        {At(2100, 12, 24), {{2100, 11}, {2100, 12}, {2101, 1}}},
    };
    for (const Case &c : cases) {
        Start(c.today);
        // Taken again after each Start, because it is built from the equinox value of the window
        // just opened.
        const std::string fixed = velmarl::CalendarSpecialDays(window->Equinox());
        for (int i = 0; i < 3; ++i) {
            const auto [year, month] = c.shown[i];
            EXPECT_EQ(Calendar(i).Int("Year"), year);
            EXPECT_EQ(Calendar(i).Int("Month"), month);
            EXPECT_EQ(Calendar(i).Text("SpecialDays"),
                      qmx::PresentHolidaysSpecialDays(year, month).value_or(fixed))
                << year << "/" << month;
        }
        // The window goes before the next case starts one with another date.
        window.reset();
        platform::WithdrawAllTopLevelWindows();
    }
}

// The expected text is written out here, so this test does not lean on the function that supplies
// it in the test above.
TEST_F(CalendarOptionsTest, January2026ShowsTodaysHolidays) {
    velmarl::WriteIni("VELMARL", "PresentHolidays", "True");
    Start(At(2026, 1, 15));
    // New Year's Day and Coming-of-Age Day; 15 January back to plain.
    EXPECT_EQ(Calendar(1).Text("SpecialDays"), "(Sat)B,2026/1/1M,2026/1/12M,2026/1/15K");
    EXPECT_EQ(Calendar(1).Int("IsSpecialDay"), 1) << "the cursor on 15 January";
}

TEST_F(CalendarOptionsTest, TogglingKeepsTheDayAndWhatWasTyped) {
    program.Write("NI202601.VLM", Cp932("<2026/01/20> (火)\r\n書いた\r\n"));
    velmarl::WriteIni("VELMARL", "RokuyoAllYears", "False");
    velmarl::WriteIni("VELMARL", "PresentHolidays", "False");
    Start(At(2026, 1, 20));
    // As the entry editor leaves it: a day being edited, the month changed.
    EXPECT_TRUE(Form()("TxtEditor").Set("Visible", true));
    EXPECT_TRUE(Form()("TxtEditor").Set("Text", "書きかけ"));
    Dirty() = true;
    // A reload would show this instead of the month as edited.
    program.Write("NI202601.VLM", Cp932("<2026/01/20> (火)\r\n別の内容\r\n"));
    const int64_t top = Grid().Int("TopRow"), col = Grid().Int("Col");
    const std::string before = Calendar(1).Text("SpecialDays");

    for (const char *item : {"六曜を全年表示", "現行の祝日で表示", "六曜を全年表示"}) {
        Pick(item);
        EXPECT_EQ(CurYear(), 2026) << item;
        EXPECT_EQ(CurMonth(), 1) << item;
        EXPECT_EQ(CurDay(), 20) << item;
        EXPECT_EQ(Grid().Int("Row"), 19) << item;
        EXPECT_EQ(Grid().Int("SelStartRow"), 19) << item;
        EXPECT_EQ(Grid().Int("SelEndRow"), 19) << item;
        EXPECT_EQ(Grid().Int("TopRow"), top) << item;
        EXPECT_EQ(Grid().Int("Col"), col) << item;
        EXPECT_EQ(Cell(19, 1), "書いた") << item;
        EXPECT_TRUE(Form()("TxtEditor").Visible()) << item;
        EXPECT_EQ(Form()("TxtEditor").Text("Text"), "書きかけ") << item;
        EXPECT_TRUE(Dirty()) << item;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Calendar(i).Text("CursorPos"), "2026/1/20") << item;
        EXPECT_EQ(Calendar(1).Int("Month"), 1) << item;
    }
    EXPECT_FALSE(Ticked(velmarl::frm_main::mnuRokuyoAll));
    EXPECT_TRUE(Ticked(velmarl::frm_main::mnuPresentHoliday));
    EXPECT_EQ(LabelOf(19), "");
    EXPECT_NE(Calendar(1).Text("SpecialDays"), before);
    EXPECT_EQ(Calendar(1).Text("SpecialDays"), qmx::PresentHolidaysSpecialDays(2026, 1));
    Pick("現行の祝日で表示");
    EXPECT_EQ(Calendar(1).Text("SpecialDays"), before);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
