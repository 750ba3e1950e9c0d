// The main window built from its real form description on the offscreen
// platform, driven by toolkit input: calendar clicks, the grid's keys across
// month ends, the equinox rules, the to-do file and closing with a failed save.
#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

#include "app/model/program_state.h"
#include "app/model/settings.h"
#include "app/model/startup.h"
#include "app/window/main_window.h"
#include "platform/forms/forms.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"
#include "platform/windows/message_box.h"
#include "tests/app/main_window_fixture.h"

namespace {

// The first number is the day in March, the second the day in September. Days exist for 1900 to
// 2078 only: the cases just outside that range, 1899 and 2079, have to give an empty value, not a
// guess.
TEST(Equinox, DaysByYear) {
    struct Case {
        int year;
        std::optional<velmarl::EquinoxDays> days;
    } cases[] = {
        {1899, std::nullopt},
        {1900, velmarl::EquinoxDays{21, 23}},
        {1979, velmarl::EquinoxDays{21, 24}},
        {1980, velmarl::EquinoxDays{20, 23}},
        {1995, velmarl::EquinoxDays{21, 23}},
        {2012, velmarl::EquinoxDays{20, 22}},
        {2078, velmarl::EquinoxDays{20, 22}},
        {2079, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(velmarl::ComputeEquinoxDays(c.year), c.days) << c.year;
}

// Without days the list is the fixed one and nothing more. With {21, 23} two rules are added at
// its end, so the first member lands in "3/21M" and the second in "9/23M".
TEST(Equinox, RulesLeftOutWhileUnknown) {
    EXPECT_EQ(velmarl::CalendarSpecialDays({}), velmarl::kFixedSpecialDays);
    EXPECT_EQ(velmarl::CalendarSpecialDays({21, 23}),
              std::string(velmarl::kFixedSpecialDays) + ",3/21M,9/23M");
}

TEST_F(MainWindowTest, OpensOnTodayAt80PercentOfTheScreen) {
    Start(At(1995, 5, 3, 14, 37));
    EXPECT_EQ(Form().Text("Caption"), "ベルマー -［ 1995/5/3(水) ］");
    // Within the few pixels of a frame the window system adds.
    const int frame = 6 * forms::TwipsPerPixelX();
    // Positions and sizes are in twips. A tenth of the screen at the left and top plus eight
    // tenths for the window leaves a tenth on the far side, so the window opens centred.
    EXPECT_NEAR(Form().Width(), 0.8 * forms::ScreenWidth(), frame);
    EXPECT_NEAR(Form().Height(), 0.8 * forms::ScreenHeight(), frame);
    EXPECT_NEAR(Form().Left(), 0.1 * forms::ScreenWidth(), frame);
    EXPECT_NEAR(Form().Top(), 0.1 * forms::ScreenHeight(), frame);
    // Rows count from 0, so day 3 stands in row 2. Column 0 holds the date and column 1 the
    // entry's text.
    EXPECT_EQ(Grid().Int("Row"), 2);
    EXPECT_EQ(Grid().Int("Col"), 1);
    // Text gives the cell under the cursor, so the cursor has to move to column 0 before the date
    // can be read.
    EXPECT_TRUE(Grid().Set("Col", 0));
    EXPECT_EQ(Grid().Text("Text"), "05/03(水)\r\n 先勝");
    EXPECT_EQ(Form()("TxtDate").Text("Text"), "1995年5月3日  憲法記念日  14:37");
    EXPECT_TRUE(Grid().HasFocus());
    EXPECT_FALSE(Form()("TxtEditor").Visible());
    for (int i = 0; i < 3; ++i) {
        // Calendar 0 shows the month before, 1 the shown month and 2 the month after: 4, 5 and 6
        // here. All three carry the same cursor day, also where it lies outside the month they
        // show.
        EXPECT_EQ(Calendar(i).Int("Year"), 1995);
        EXPECT_EQ(Calendar(i).Int("Month"), 4 + i);
        EXPECT_EQ(CursorPos(i), "1995/5/3");
        EXPECT_TRUE(Calendar(i).Visible());
    }
    // The left column stacks the calendars over the to-do box.
    EXPECT_EQ(Calendar(2).Top(), 2 * Calendar(1).Top());
    // The top of calendar 1 serves as the height of one calendar: calendar 2 starts at twice that
    // and the to-do box at three times, with no gaps. The next two checks take the box to the
    // bottom edge and the grid to the right edge.
    EXPECT_EQ(Form()("TxtToDo").Top(), 3 * Calendar(1).Top());
    EXPECT_EQ(Form()("TxtToDo").Top() + Form()("TxtToDo").Height(), Form().Int("ScaleHeight"));
    EXPECT_EQ(Grid().Left() + Grid().Width(), Form().Int("ScaleWidth"));
    EXPECT_TRUE(boxes.empty());
}

// Before the day-change hour it is still yesterday everywhere: the title, the
// cursor, the calendars, the date box, Today and the clock's tick.
TEST_F(MainWindowTest, OneTodayBeforeTheDayChangeHour) {
    // The hour has to be stored before Start, which reads the settings. With a day that begins at
    // 3, the 2:30 of 7 May below still belongs to 6 May.
    velmarl::WriteIni("COMMON", "DayStart", "3");
    Start(At(2026, 5, 7, 2, 30));
    const auto yesterdayEverywhere = [&](const char *when) {
        EXPECT_EQ(Form().Text("Caption"), "ベルマー -［ 2026/5/6(水) ］") << when;
        EXPECT_EQ(CurDay(), 6) << when;
        EXPECT_EQ(Grid().Int("Row"), 5) << when;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CursorPos(i), "2026/5/6") << when;
        // Only the date at the front is compared, since the box goes on with a holiday's name, if
        // there is one, and the time.
        EXPECT_EQ(Form()("TxtDate").Text("Text").substr(0, std::string("2026年5月6日").size()),
                  "2026年5月6日")
            << when;
    };
    yesterdayEverywhere("at the start");
    window->TodayCommand();
    yesterdayEverywhere("after Today");
    // A narrower window is laid out anew, and that must not bring in the clock's plain date of 7
    // May.
    EXPECT_TRUE(Form().Set("Width", Form().Width() - 300));
    QApplication::processEvents();
    yesterdayEverywhere("after a resize");

    // Past the hour, the tick moves the title on; the cursor stays where it is.
    platform::SetClock(At(2026, 5, 7, 3, 0));
    // The shorter interval brings the tick at once. The wait below ends as soon as the title
    // changes; its 60000 ms are only the upper limit.
    ASSERT_TRUE(Form()("Timer1").Set("Interval", 1));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Form().Text("Caption") == "ベルマー -［ 2026/5/7(木) ］"; }, 60000));
    // The tick changes which day is today, not which day the user is on: the cursor was put on the
    // 6th and stays there.
    EXPECT_EQ(CurDay(), 6);
}

// Home and End go to the first and last day, as Ctrl+Home and Ctrl+End do.
TEST_F(MainWindowTest, HomeAndEndGoToTheFirstAndLastDay) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int day;
    } cases[] = {{Qt::Key_Home, {}, 1},
                 {Qt::Key_End, {}, 28},
                 {Qt::Key_Home, Qt::ControlModifier, 1},
                 {Qt::Key_End, Qt::ControlModifier, 28}};
    Start(At(1995, 2, 14));
    for (const Case &c : cases) {
        // Row 13 is 14 February. Each case starts again from mid-month, so that either key has to
        // move the cursor to pass; 1995 is no leap year, so End gives day 28 in row 27.
        EXPECT_TRUE(Grid().Set("Row", 13));
        QApplication::processEvents();
        // Sent directly, as the fixture's Key() takes no modifiers.
        QTest::keyClick(GridView(), c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(CurDay(), c.day) << c.key << " " << c.modifiers;
        EXPECT_EQ(Grid().Int("Row"), c.day - 1) << c.key;
        EXPECT_EQ(CurMonth(), 2) << c.key;
        EXPECT_EQ(CursorPos(1), "1995/2/" + std::to_string(c.day)) << c.key;
    }
}

// A double click on a day, in the grid or on the middle calendar, opens its entry.
TEST_F(MainWindowTest, ADoubleClickOnADayOpensItsEntry) {
    program.Write("NI199505.VLM", Cp932("<1995/05/20> (土)\r\n晴れ\r\n"));
    Start(At(1995, 5, 3));
    QWidget *editor = Window()->findChild<QWidget *>("TxtEditor");
    ASSERT_TRUE(editor);
    QTableWidget *grid = GridView();
    // The cell of the cursor row in column 1, the entry's text. The cursor is on 3 May, so this is
    // row 2 and the editor has to open on day 3.
    const QRect cell = grid->visualRect(grid->model()->index(Grid().Int("Row"), 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(CurDay(), 3);
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    // The rest depends on this: while the editor is visible, clicks on the calendars leave the
    // cursor day alone.
    ASSERT_FALSE(editor->isVisible());

    // One click on a calendar day moves there; a second one at once opens it.
    const int clicked = ClickCalendar(1, "1995/5/20");
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible()) << "one click";
    // The helper first sets CursorPos to the day the first click reached, so both clicks count for
    // the same day. If the control raises no MoveCursor because its cursor is there already, the
    // helper returns that same day.
    EXPECT_EQ(ClickCalendar(1, "1995/5/" + std::to_string(clicked)), clicked);
    QApplication::processEvents();
    EXPECT_TRUE(editor->isVisible()) << "two clicks";
    EXPECT_EQ(CurDay(), clicked);
}

// The date box names the cursor day's holiday when the calendars show today's
// holidays, and nothing with the fixed list or on another day.
TEST_F(MainWindowTest, TheDateBoxNamesTheHoliday) {
    Start(At(2026, 5, 3, 9, 5));
    EXPECT_EQ(Form()("TxtDate").Text("Text"), "2026年5月3日  憲法記念日  09:05");
    Key(Qt::Key_Down);
    EXPECT_EQ(Form()("TxtDate").Text("Text"), "2026年5月4日  みどりの日  09:05");
    // Row 6 is 7 May, which has no holiday: the name goes together with its two spaces, and the
    // time follows the date directly.
    EXPECT_TRUE(Grid().Set("Row", 6));
    QApplication::processEvents();
    EXPECT_EQ(Form()("TxtDate").Text("Text"), "2026年5月7日  09:05");
    // The first run is taken down whole, the window before its settings, and only then is the
    // option changed for the second start on the same day.
    window.reset();
    platform::WithdrawAllTopLevelWindows();
    EXPECT_TRUE(velmarl::EndSettings().Ok());
    velmarl::WriteIni("VELMARL", "PresentHolidays", "False");
    Start(At(2026, 5, 3, 9, 5));
    EXPECT_EQ(Form()("TxtDate").Text("Text"), "2026年5月3日  09:05");
}

TEST_F(MainWindowTest, SpecialDaysOf1995EndWithTheEquinoxRules) {
    velmarl::WriteIni("VELMARL", "PresentHolidays", "False"); // the fixed list
    Start(At(1995, 5, 3));
    EXPECT_EQ(window->Equinox(), (velmarl::EquinoxDays{21, 23}));
    // The list is the same for the three calendars, whichever month each shows. The equinox rules
    // stand at the very end, after the fixed days.
    for (int i = 0; i < 3; ++i) {
        const std::string special = Calendar(i).Text("SpecialDays");
        EXPECT_TRUE(special.ends_with(",3/21M,9/23M")) << special;
        EXPECT_TRUE(special.starts_with("(Sat)B,1/1M,")) << special;
    }
}

TEST_F(MainWindowTest, NoEquinoxRulesBeforeAnyYearOfTheTableWasShown) {
    velmarl::WriteIni("VELMARL", "PresentHolidays", "False"); // the fixed list
    // No days can be computed for 2100, and no earlier year was shown whose days could be kept, so
    // the fixed list stands alone.
    Start(At(2100, 3, 1));
    EXPECT_EQ(Calendar(1).Text("SpecialDays"), velmarl::kFixedSpecialDays);
}

TEST_F(MainWindowTest, AYearPastTheTableKeepsTheDaysLastComputed) {
    velmarl::WriteIni("VELMARL", "PresentHolidays", "False"); // the fixed list
    // The last day of the last year with equinox days, so that one key press leads to a year
    // without them.
    Start(At(2078, 12, 31));
    const velmarl::EquinoxDays of2078 = *velmarl::ComputeEquinoxDays(2078);
    Key(Qt::Key_Down); // into January 2079
    EXPECT_EQ(CurYear(), 2079);
    EXPECT_EQ(window->Equinox(), of2078);
    // Cutting the fixed list off the front of the expected text leaves just the added rules,
    // ",3/20M,9/22M" for 2078, and the calendar still has to end with them in 2079.
    EXPECT_TRUE(Calendar(1)
                    .Text("SpecialDays")
                    .ends_with(velmarl::CalendarSpecialDays(of2078).substr(
                        std::string(velmarl::kFixedSpecialDays).size())));
}

TEST_F(MainWindowTest, GridKeysCrossMonthEnds) {
    // Each start is the first or last day of its month, where a key leads to the nearest day of
    // the neighbouring month. Page Down from 29 February 1996 gives 1 March, not a day a page
    // further on, and Up from 1 March 1995 gives the 28th, as that year is no leap year.
    struct Case {
        LocalDateTime start;
        Qt::Key key;
        int year, month, day;
    } cases[] = {
        {At(1999, 12, 31), Qt::Key_Down, 2000, 1, 1},
        {At(1995, 3, 1), Qt::Key_Up, 1995, 2, 28},
        {At(2000, 1, 1), Qt::Key_Up, 1999, 12, 31},
        {At(1996, 2, 29), Qt::Key_PageDown, 1996, 3, 1},
        {At(1995, 5, 1), Qt::Key_PageUp, 1995, 4, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.start.Year) + "/" + std::to_string(c.start.Month) + "/" +
                     std::to_string(c.start.Day));
        Start(c.start);
        Key(c.key);
        EXPECT_EQ(CurYear(), c.year);
        EXPECT_EQ(CurMonth(), c.month);
        EXPECT_EQ(CurDay(), c.day);
        EXPECT_EQ(Grid().Int("Row"), c.day - 1);
        // The selection has to move with the cursor row; if its start stayed on the old month's
        // row, the two would span several days.
        EXPECT_EQ(Grid().Int("SelStartRow"), c.day - 1);
        // Neither flag may outlast the change of month that it belongs to.
        EXPECT_FALSE(window->PendingFirstRow() || window->PendingLastRow());
        const std::string date =
            std::to_string(c.year) + "/" + std::to_string(c.month) + "/" + std::to_string(c.day);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CursorPos(i), date);
        EXPECT_EQ(Calendar(1).Int("Month"), c.month);
        EXPECT_TRUE(Form()("TxtDate").Text("Text").starts_with(std::to_string(c.year) + "年" +
                                                               std::to_string(c.month) + "月" +
                                                               std::to_string(c.day) + "日  "));
        // One more step moves inside the new month.
        Key(c.key == Qt::Key_Down || c.key == Qt::Key_PageDown ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(CurMonth(), c.month);
        // After going forward the cursor was on day 1 and is now on 2; after going back it was on
        // the last day and is now one before it, 27 after 28 February. The month must not change a
        // second time.
        EXPECT_EQ(CurDay(), c.day + (c.day == 1 ? 1 : -1));
        // The window goes before the next case starts, because the helpers find it by the form's
        // name.
        window.reset();
    }
}

// The first and last months of the calendars' years are ends: a step, a key
// or a date past them leaves the shown month where it is, as the calendars'
// own paging does, with nothing saved and nothing told.
TEST_F(MainWindowTest, NothingMovesPastTheFirstOrLastMonth) {
    // outYear and outMonth are the month just outside the range: 10000/1 after 9999/12, and 0/12
    // before 1/1.
    struct Case {
        LocalDateTime start;
        int direction;
        Qt::Key key;
        int outYear, outMonth;
    } cases[] = {
        {At(9999, 12, 31), 1, Qt::Key_Down, 10000, 1},
        {At(1, 1, 1), -1, Qt::Key_Up, 0, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.Year);
        Start(c.start);
        Dirty() = true; // as after typing: a refused move saves nothing either
        const auto stays = [&](const char *how) {
            SCOPED_TRACE(how);
            EXPECT_EQ(CurYear(), c.start.Year);
            EXPECT_EQ(CurMonth(), c.start.Month);
            EXPECT_EQ(CurDay(), c.start.Day);
            EXPECT_EQ(Grid().Int("Row"), c.start.Day - 1);
            EXPECT_EQ(Calendar(1).Int("Year"), c.start.Year);
            EXPECT_EQ(Calendar(1).Int("Month"), c.start.Month);
            // A successful save clears the flag, so finding it still set shows that the move was
            // refused without one.
            EXPECT_TRUE(Dirty());
        };
        // The same limit is tried by three ways in: a step by month, a key in the grid and a date
        // given outright. Nothing may move after any of them.
        EXPECT_FALSE(window->MoveMonth(c.direction));
        stays("MoveMonth");
        Key(c.key);
        stays("key");
        EXPECT_FALSE(window->GoToDate(c.outYear, c.outMonth, 1));
        stays("GoToDate");
        EXPECT_TRUE(boxes.empty());
        // Leaving a month with unsaved text normally writes its file first. Neither the file of
        // the month shown nor one for the month outside may appear here, so the range has to be
        // checked before the save.
        EXPECT_FALSE(
            std::filesystem::exists(program / velmarl::MonthFileName(c.start.Year, c.start.Month)));
        EXPECT_FALSE(
            std::filesystem::exists(program / velmarl::MonthFileName(c.outYear, c.outMonth)));
        // The flag was set by hand, so it is taken back before the window goes.
        Dirty() = false;
        window.reset();
    }
}

TEST_F(MainWindowTest, Day31ClampedWhenSteppingToApril) {
    Start(At(1995, 3, 31));
    // April has 30 days, so the cursor goes from day 31 to 30, which is row 29. The grid, the
    // model and the calendar have to agree on the clamped day.
    ASSERT_TRUE(window->MoveMonth(1));
    EXPECT_EQ(CurMonth(), 4);
    EXPECT_EQ(CurDay(), 30);
    EXPECT_EQ(window->Shown().Model().Days, 30);
    EXPECT_EQ(Grid().Int("Row"), 29);
    EXPECT_EQ(CursorPos(1), "1995/4/30");
}

TEST_F(MainWindowTest, TheCursorStaysOffTheRowsPastTheMonth) {
    Start(At(1995, 2, 10));
    // Row 29 would be day 30, but February 1995 ends with day 28 in row 27. Setting the row
    // succeeds and the cursor is then brought back to the last day, on the calendars too.
    EXPECT_TRUE(Grid().Set("Row", 29));
    EXPECT_EQ(Grid().Int("Row"), 27);
    EXPECT_EQ(CurDay(), 28);
    EXPECT_EQ(CursorPos(0), "1995/2/28");
    EXPECT_TRUE(Grid().Set("Col", 1));
    EXPECT_TRUE(Grid().Set("Row", 27));
    Key(Qt::Key_Down); // the last day: into March
    EXPECT_EQ(CurMonth(), 3);
    EXPECT_EQ(CurDay(), 1);
}

TEST_F(MainWindowTest, CalendarClicks) {
    struct Case {
        int calendar;
        std::string cursorPos;
        int month;
    } cases[] = {{1, "1995/5/20", 5}, {2, "1995/6/15", 6}, {0, "1995/4/10", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.calendar);
        Start(At(1995, 5, 3));
        // Which day lies under the click depends on how the control draws its month, so the checks
        // use the day the helper returns, not the one in the case.
        const int day = ClickCalendar(c.calendar, c.cursorPos);
        EXPECT_EQ(CurYear(), 1995);
        EXPECT_EQ(CurMonth(), c.month);
        // The day is held to the length of the month now shown, in case the clicked one is past
        // its end.
        EXPECT_EQ(CurDay(), std::min<int>(day, window->Shown().Model().Days));
        EXPECT_EQ(Grid().Int("Row"), CurDay() - 1);
        EXPECT_TRUE(Grid().HasFocus());
        // A clicked outer month becomes the middle one: after a click on calendar 2, which showed
        // June, calendar 1 shows June. Focus is back in the grid, so the keys work on at once.
        EXPECT_EQ(Calendar(1).Int("Month"), c.month);
        EXPECT_EQ(CursorPos(1), "1995/" + std::to_string(c.month) + "/" + std::to_string(CurDay()));
        window.reset();
    }
}

TEST_F(MainWindowTest, OuterCalendarClickSavesTheMonthFirst) {
    Start(At(1995, 5, 3));
    Dirty() = true; // as after typing in the editor
    ClickCalendar(2, "1995/6/15");
    EXPECT_EQ(CurMonth(), 6);
    // The file is named after the month being left, May, not after June, which was clicked.
    EXPECT_TRUE(std::filesystem::exists(program / "NI199505.VLM"));
}

TEST_F(MainWindowTest, GoToDateSavesAndShowsTheDayOrStaysWhenTheSaveFails) {
    Start(At(1995, 5, 3));
    // DayText is indexed by the day of the month, so 3 is the entry of 3 May.
    window->Shown().Model().DayText[3] = "雨\r\n";
    Dirty() = true;
    // Text of the old day that has to be gone after the move: 29 February 2000 has no entry, so
    // the editor must then be empty.
    EXPECT_TRUE(Form()("TxtEditor").Set("Text", "left over"));
    ASSERT_TRUE(window->GoToDate(2000, 2, 31)); // February has no 31st: its last day
    // The file holds CP932 bytes, so the text searched for has to be converted first.
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("雨")), std::string::npos);
    EXPECT_EQ(CurYear(), 2000);
    EXPECT_EQ(CurMonth(), 2);
    EXPECT_EQ(CurDay(), 29);
    EXPECT_EQ(window->Shown().Model().Days, 29);
    EXPECT_FALSE(Dirty());
    EXPECT_EQ(Grid().Int("Row"), 28);
    EXPECT_EQ(Form()("TxtEditor").Text("Text"), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Calendar(i).Int("Month"), i + 1) << i;
        EXPECT_EQ(CursorPos(i), "2000/2/29") << i;
    }
    EXPECT_TRUE(boxes.empty());

    window->Shown().Model().DayText[1] = "書いた\r\n";
    Dirty() = true;
    // Makes the save of February 2000 fail. As the save comes before the move, GoToDate can return
    // false after one message with the month, the cursor and the unsaved text all as they were.
    platform::FailNextFileReplacements(1);
    EXPECT_FALSE(window->GoToDate(2001, 7, 7));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(CurMonth(), 2); // nothing moved, the edit kept
    EXPECT_EQ(CurDay(), 29);
    EXPECT_TRUE(Dirty());
    EXPECT_EQ(window->Shown().Model().DayText[1], "書いた\r\n");
    EXPECT_EQ(CursorPos(1), "2000/2/29");
}

TEST_F(MainWindowTest, CalendarClickWhileEditingKeepsTheDay) {
    Start(At(1995, 5, 3));
    EXPECT_TRUE(Form()("TxtEditor").Set("Visible", true)); // as the entry editor shows it
    // Calendars 0 and 2 show April and June, where a click would otherwise change the month as
    // well. The helper itself sets CursorPos to the 20th, so the calendars have to be put back on
    // the 3rd.
    for (int calendar : {0, 1, 2}) {
        ClickCalendar(calendar, "1995/5/20");
        EXPECT_EQ(CurMonth(), 5);
        EXPECT_EQ(CurDay(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CursorPos(i), "1995/5/3");
    }
    // Setting the row succeeds, but the cursor returns to row 2, the day being edited. Otherwise
    // the text in the editor would stand against another day.
    EXPECT_TRUE(Grid().Set("Row", 10)); // nor can the grid's cursor leave it
    EXPECT_EQ(Grid().Int("Row"), 2);
    EXPECT_EQ(CurDay(), 3);
}

TEST_F(MainWindowTest, MonthFileShownInTheGrid) {
    // The name is in lower case on purpose: the program itself writes NI199505.VLM, but has to
    // find this file too. An entry runs from the line after its date header to the next header.
    program.Write("ni199505.vlm", Cp932("<1995/05/03> (水)\r\n朝は雨\r\n<1995/05/04> (木)\r\n" +
                                        std::string(300, 'x') + "\r\n"));
    Start(At(1995, 5, 3));
    EXPECT_EQ(Grid().Text("Text"), "朝は雨\r\n");
    EXPECT_EQ(Form()("TxtEditor").Text("Text"), "朝は雨\r\n");
    Key(Qt::Key_Down);
    EXPECT_EQ(Grid().Text("Text"), std::string(256, 'x') + "…"); // cut, and saying so
    // Only the grid's cell is shortened, to 256 characters and an ellipsis. The model keeps all
    // 300 and the line break, so a later save loses nothing.
    EXPECT_EQ(window->Shown().Model().DayText[4], std::string(300, 'x') + "\r\n");
}

TEST_F(MainWindowTest, TheDateBoxPassesItsFocusOn) {
    Start(At(1995, 5, 3));
    ASSERT_TRUE(Form()("TxtDate").SetFocus());
    // The focus is passed on while events are handled, so they have to run before the check.
    QApplication::processEvents();
    EXPECT_TRUE(Grid().HasFocus());
}

TEST_F(MainWindowTest, MouseUpGivesRowsTheirHeightBack) {
    Start(At(1995, 5, 3));
    const int64_t standard = Grid().Get("RowHeight", 3).AsInt();
    // Four text lines and one pixel. With a text height of 180 twips and 15 twips to the pixel,
    // that is 180 * 4 + 15 = 735.
    EXPECT_EQ(standard, std::lround(Form().TextHeight("A") * 4.0 + forms::TwipsPerPixelY()));
    // A height such as dragging a row's edge would leave. The click below is not aimed at this
    // row; the release of the button alone has to restore it.
    EXPECT_TRUE(Grid().Set("RowHeight", 3, 100));
    QTest::mouseClick(GridView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Grid().Get("RowHeight", 3).AsInt(), standard);
}

TEST_F(MainWindowTest, ClockTickShowsTheTimeInTheDateBox) {
    Start(At(1995, 5, 3, 9, 5));
    platform::SetClock(At(1995, 5, 3, 9, 6));
    // The designed tick is three seconds of real time; a shorter one runs the
    // same handler without the wait.
    ASSERT_TRUE(Form()("Timer1").Set("Interval", 1));
    const bool shown = QTest::qWaitFor(
        [&] { return Form()("TxtDate").Text("Text") == "1995年5月3日  憲法記念日  09:06"; }, 60000);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Form()("TxtDate").Text("Text"), "1995年5月3日  憲法記念日  09:06");
}

TEST_F(MainWindowTest, ClosingWritesTheToDoFileAndTheSettings) {
    program.Write("todo.txt", Cp932("買い物\r\n牛乳")); // no line break at the end
    Start(At(1995, 5, 3));
    // The text in the file ends without a line break and the box adds one, so that typing can go
    // on in a new line.
    EXPECT_EQ(Form()("TxtToDo").Text("Text"), "買い物\r\n牛乳\r\n");
    EXPECT_TRUE(Form()("TxtToDo").Set("Text", "買い物\r\n牛乳\r\nパン\r\n"));
    state.Options.TimeAtEntryStart = true;
    // Unload runs the whole closing: the to-do text, then checked below with the changed option,
    // the window's size and the data path. No month file may appear, as no entry was changed, and
    // the to-do file keeps the lower-case name it was found under.
    ASSERT_TRUE(Form().Unload());
    EXPECT_EQ(program.Read("todo.txt"), Cp932("買い物\r\n牛乳\r\nパン\r\n"));
    EXPECT_EQ(program.Names(), (std::vector<std::string>{"todo.txt"})) << "no month file";
    EXPECT_EQ(velmarl::ReadIni("COMMON", "TimeIns"), "True");
    EXPECT_EQ(velmarl::LeadingNumber(velmarl::ReadIni("VELMARL", "Width")), Form().Width());
    EXPECT_EQ(velmarl::LeadingNumber(velmarl::ReadIni("VELMARL", "GridRowHeight")), 4);
    EXPECT_EQ(velmarl::ReadIni("COMMON", "DataPath"), program.Path() + "/");
    EXPECT_TRUE(boxes.empty());
}

// The to-do box on the offscreen platform's screen of 800x600: opened at 80 %
// of it, or from a stored size too small for it, it shows three lines.
TEST_F(MainWindowTest, TheToDoBoxShowsThreeLinesWhereTheScreenHasRoom) {
    // The empty height stands for a first start with no stored geometry. The other two are stored
    // sizes in twips; at 15 twips to the pixel they are 200 and 440 pixels.
    for (const char *height : {"", " 3000", " 6600"}) {
        SCOPED_TRACE(height);
        if (*height) {
            velmarl::WriteIni("VELMARL", "Top", " 2000");
            velmarl::WriteIni("VELMARL", "Left", " 0");
            velmarl::WriteIni("VELMARL", "Width", " 9000");
            velmarl::WriteIni("VELMARL", "Height", height);
        }
        program.Write("todo.txt", Cp932("一\r\n二\r\n三\r\n四\r\n"));
        Start(At(1995, 5, 3));
        QApplication::processEvents();
        QPlainTextEdit *todo = Window()->findChild<QPlainTextEdit *>("TxtToDo");
        ASSERT_TRUE(todo);
        ASSERT_TRUE(todo->isVisible());
        // The document's margin takes room above and below the text, so both are taken off before
        // three line spacings are compared with what is left.
        const int margins = 2 * static_cast<int>(todo->document()->documentMargin());
        EXPECT_GE(todo->viewport()->height() - margins, 3 * todo->fontMetrics().lineSpacing())
            << "box " << todo->height() << " px";
        // Still inside the screen, the calendars whole above the box.
        const QRect frame = Window()->frameGeometry();
        // Making room for the box may make the window taller, but its frame must not pass the
        // screen's bottom or top, nor may the box slide up over the calendars.
        EXPECT_LE(frame.bottom(), Window()->screen()->geometry().bottom());
        EXPECT_GE(frame.top(), 0);
        EXPECT_EQ(Form()("TxtToDo").Top(), 3 * Calendar(1).Top());
        window.reset();
        velmarl::WriteIni("VELMARL", "Top", "");
    }
}

// The geometry stored at exit comes back exactly at the next start, frame
// and all (the offscreen platform's frame is two pixels a side), start after
// start; closed maximised, the window stores its normal geometry and opens
// maximised over it.
TEST_F(MainWindowTest, StoredGeometryComesBackExactly) {
    // In the order of the keys below: top, left, width, height, all in twips.
    const std::vector<long> stored{600, 900, 9000, 8400};
    const char *keys[] = {"Top", "Left", "Width", "Height"};
    auto written = [&] {
        std::vector<long> out;
        for (const char *key : keys)
            out.push_back(velmarl::LeadingNumber(velmarl::ReadIni("VELMARL", key)));
        return out;
    };
    for (std::size_t i = 0; i < stored.size(); ++i)
        velmarl::WriteIni("VELMARL", keys[i], velmarl::NumberText(stored[i]));
    // Several starts make a small drift show: if the size were stored without the frame, two
    // pixels a side would make the window four pixels smaller each time.
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        Start(At(1995, 5, 3));
        QApplication::processEvents();
        EXPECT_EQ(Form().Width(), 9000);
        const QRect frame = Window()->frameGeometry();
        EXPECT_EQ(frame.size(),
                  QSize(9000 / forms::TwipsPerPixelX(), 8400 / forms::TwipsPerPixelY()));
        // Guards the test itself: without a frame the inner and outer rectangles are equal, and
        // mixing them up would go unnoticed.
        EXPECT_NE(Window()->geometry(), frame) << "no frame round the window";
        ASSERT_TRUE(Form().Unload());
        EXPECT_EQ(written(), stored);
        EXPECT_EQ(velmarl::ReadIni("VELMARL", "WindowState"), "") << "never closed maximised";
        window.reset();
    }

    Start(At(1995, 5, 3));
    EXPECT_TRUE(Form().Set("WindowState", 2)); // as the title bar's button does
    QApplication::processEvents();
    ASSERT_TRUE(Form().Unload());
    // While maximised the window fills the screen, but the four stored values must still be those
    // of its normal state, or it would have no size to go back to.
    EXPECT_EQ(written(), stored);
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "WindowState"), "2");
    window.reset();

    Start(At(1995, 5, 3));
    QApplication::processEvents();
    // This run opens and closes maximised without being normal in between, so the normal geometry
    // has to survive from the settings alone.
    EXPECT_EQ(Form().Int("WindowState"), 2);
    ASSERT_TRUE(Form().Unload());
    EXPECT_EQ(written(), stored);
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "WindowState"), "2");
    window.reset();

    // Made normal again by the user, it has the stored size.
    Start(At(1995, 5, 3));
    EXPECT_TRUE(Form().Set("WindowState", 0));
    QApplication::processEvents();
    // QRect takes left before top, so the stored 900 comes first here and 600 second.
    EXPECT_EQ(Window()->frameGeometry(),
              QRect(900 / forms::TwipsPerPixelX(), 600 / forms::TwipsPerPixelY(),
                    9000 / forms::TwipsPerPixelX(), 8400 / forms::TwipsPerPixelY()));
    ASSERT_TRUE(Form().Unload());
    EXPECT_EQ(written(), stored);
    // Once a state was stored, normal is written as "0"; an untouched "2" would open the next
    // start maximised again.
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "WindowState"), "0");
}

// A place stored on a larger screen than this one is moved onto it, the
// size kept where it fits.
TEST_F(MainWindowTest, AStoredPlaceOffTheScreenIsMovedOntoIt) {
    velmarl::WriteIni("VELMARL", "Top", " 40000");
    velmarl::WriteIni("VELMARL", "Left", " 60000");
    velmarl::WriteIni("VELMARL", "Width", " 9000");
    velmarl::WriteIni("VELMARL", "Height", " 8400");
    Start(At(1995, 5, 3));
    QApplication::processEvents();
    const QRect screen = Window()->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(Window()->frameGeometry())) << "outside the screen";
    EXPECT_EQ(Form().Width(), 9000);
    EXPECT_EQ(Form().Height(), 8400);
    // The window is moved left only as far as needed, so its right edge meets the screen's. For a
    // screen 800 pixels wide at 15 twips each, Left becomes 12000 - 9000 = 3000.
    EXPECT_EQ(Form().Left() + Form().Width(), screen.width() * forms::TwipsPerPixelX());
    ASSERT_TRUE(Form().Unload());
    // The corrected place is what is stored at exit, not the one read at the start.
    EXPECT_EQ(velmarl::LeadingNumber(velmarl::ReadIni("VELMARL", "Left")), Form().Left());
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheWindowOpenUnlessTheUserConfirms) {
    Start(At(1995, 5, 3));
    Dirty() = true;
    platform::FailNextFileReplacements(1); // the month file
    answer = IDNO;
    // With the answer No, Unload fails and the form stays loaded, so the unsaved entry is still
    // there to be saved later.
    EXPECT_FALSE(Form().Unload());
    EXPECT_TRUE(Form().IsLoaded());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("NI199505.VLM を保存できませんでした"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("保存しないで終了しますか"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(windows / "VELMAR.INI")) << "nothing written yet";

    // The to-do box cannot be written either; this time the user closes anyway.
    boxes.clear();
    EXPECT_TRUE(Form()("TxtToDo").Set("Text", "ok"));
    // Two failures, one for the month file and one for the to-do file. They are still told in a
    // single message, so the user answers once.
    platform::FailNextFileReplacements(2);
    answer = IDYES;
    EXPECT_TRUE(Form().Unload());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Todo.txt を保存できませんでした"), std::string::npos) << boxes[0];
    EXPECT_FALSE(std::filesystem::exists(program / "NI199505.VLM"));
    EXPECT_EQ(program.Read("Todo.txt"), "") << "as the first attempt wrote it";
    // The user gave up the texts, not the settings: a failed save of the entries must not keep the
    // window's place from being stored.
    EXPECT_FALSE(velmarl::ReadIni("VELMARL", "Top").empty()) << "the settings are still written";
}

TEST_F(MainWindowTest, ToDoTextTheFileCannotHoldIsNotDropped) {
    Start(At(1995, 5, 3));
    // CP932 has no code for this character. The closing stops and the message quotes it, so the
    // user can find and remove it.
    EXPECT_TRUE(Form()("TxtToDo").Set("Text", "電話🙂"));
    answer = IDNO;
    EXPECT_FALSE(Form().Unload());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("「🙂」"), std::string::npos) << boxes[0];
    EXPECT_TRUE(Form()("TxtToDo").Set("Text", "電話"));
    // With the character gone the same text can be written, and the form closes. The file gets
    // just what the box holds, with no line break added.
    EXPECT_TRUE(Form().Unload());
    EXPECT_EQ(program.Read("Todo.txt"), Cp932("電話"));
}

TEST_F(MainWindowTest, AnUnreadableToDoFileIsToldAndNotOverwritten) {
    // A directory under the file's name makes reading fail although the name exists, which differs
    // from a first start with no file at all.
    std::filesystem::create_directory(program / "Todo.txt"); // exists, cannot be read as a file
    Start(At(1995, 5, 3));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("を読み込めませんでした"), std::string::npos) << boxes[0];
    boxes.clear();
    // The box is empty because the reading failed, not because the user cleared it. Closing must
    // therefore neither write nor ask anything, and the directory has to be there afterwards.
    EXPECT_TRUE(Form().Unload()) << "an empty box leaves the file alone";
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(std::filesystem::is_directory(program / "Todo.txt"));
}

} // namespace
