// The control procedure through the host: creation, property refusals with
// their numbers and texts, what an accepted assignment changes and raises,
// the derived properties, the timer message and destruction.
#include "control/control_procedure.h"

#include <ctime>

#include "platform/system/clock.h"

#include "procedure_fixture.h"

namespace qmx::testing {
namespace {

using Procedure = CalendarFixture;

// Runs against the real date, so the expected values are taken from the C library's local time and
// not from constants. The control is the one the fixture made, and no property is assigned before
// the checks.
TEST_F(Procedure, CreationSetsTodayTheDefaultsAndTheLabels) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. CursorPos is built
    // from the same numbers without leading zeros, as in 1995/1/2.
    EXPECT_EQ(Number("Year"), local.tm_year + 1900);
    EXPECT_EQ(Number("Month"), local.tm_mon + 1);
    EXPECT_EQ(Text("CursorPos"), std::to_string(local.tm_year + 1900) + "/" +
                                     std::to_string(local.tm_mon + 1) + "/" +
                                     std::to_string(local.tm_mday));
    EXPECT_EQ(Number("PageBox"), 3);
    EXPECT_EQ(Number("SelectDays"), 0);
    // Colours are in the Windows order 0x00BBGGRR, so 0x0000FF is red and not blue.
    EXPECT_EQ(Number("HolidayColor"), 0x0000FF);
    EXPECT_EQ(Number("DayColor"), 0);
    EXPECT_EQ(Number("MonthColor"), 0);
    EXPECT_EQ(Number("WeekColor"), 0);
    EXPECT_EQ(Number("BackColor"), 0xC0C0C0);
    EXPECT_EQ(Text("MonthLabel"), kDefaultMonthLabel);
    EXPECT_EQ(Text("WeekLabel"), kDefaultWeekLabel);
    EXPECT_EQ(Text("(About)"), kEditorPrompt);
    EXPECT_EQ(Text("(フォント設定)"), kEditorPrompt);
    EXPECT_EQ(Text("SpecialDays"), "");
    // The unary plus hands the macro a promoted copy of the field. The macro takes its arguments
    // by reference, and a character-sized field would otherwise be printed as a character.
    EXPECT_EQ(+Instance().FullRepaintPending, 1);
    EXPECT_EQ(Library().HighlightColor, GetSysColor(13));
    EXPECT_EQ(Library().ScreenPixelsPerInch, platform::kPixelsPerInch);
    // The derived values describe today, 1 and not -1 when true.
    const int holiday = Number("IsHoliday");
    // Whether today is a holiday depends on the day of the run, so only the two permitted values
    // can be checked; a true value of -1 would fail here.
    EXPECT_TRUE(holiday == 0 || holiday == 1);
    // tm_wday is 0 for Sunday, while Week runs from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(Number("Week"), local.tm_wday + 1);
    // Taking today's date at creation counts as no cursor move, so no event may have been raised.
    EXPECT_TRUE(events.empty());
}

// Creates a second control under a fixed clock, so that the derived values can be compared with
// constants: 2 January 1995 must give a holiday, Week 2 and 31 days.
TEST_F(Procedure, CreationStartsOnThePlatformClocksDate) {
    LocalDateTime moment{};
    moment.Year = 1995;
    moment.Month = 1;
    moment.Day = 2; // the substitute holiday, a Monday
    ASSERT_TRUE(platform::SetClock(moment));
    const ControlHandle created = platform::CreateControl(&CalendarControlType, nullptr, nullptr);
    // The clock is put back right after creation and before the first assertion that can leave the
    // test, so a failure cannot carry the fixed date into later tests.
    platform::ResetClock();
    ASSERT_NE(created, 0u);
    std::string cursor;
    int32_t year = 0, month = 0, holiday = 0, week = 0, days = 0;
    EXPECT_FALSE(platform::GetPropertyText(created, Index("CursorPos"), cursor)) << "CursorPos";
    EXPECT_FALSE(platform::GetPropertyNumber(created, Index("Year"), year)) << "Year";
    EXPECT_FALSE(platform::GetPropertyNumber(created, Index("Month"), month)) << "Month";
    EXPECT_FALSE(platform::GetPropertyNumber(created, Index("IsHoliday"), holiday)) << "IsHoliday";
    EXPECT_FALSE(platform::GetPropertyNumber(created, Index("Week"), week)) << "Week";
    EXPECT_FALSE(platform::GetPropertyNumber(created, Index("MDays"), days)) << "MDays";
    platform::DestroyControl(created);
    EXPECT_EQ(cursor, "1995/1/2");
    EXPECT_EQ(year, 1995);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(holiday, 1);
    EXPECT_EQ(week, 2);
    EXPECT_EQ(days, 31);
}

// No font name has been assigned yet, so all three character sets must still be those of the stock
// font.
TEST_F(Procedure, CreationTakesTheCharacterSetOfTheDeviceDefaultFont) {
    LOGFONT font{};
    GetObject(GetStockObject(DEVICE_DEFAULT_FONT), sizeof font, &font);
    EXPECT_EQ(+Instance().DayFontCharSet, font.lfCharSet);
    EXPECT_EQ(+Instance().WeekFontCharSet, font.lfCharSet);
    EXPECT_EQ(+Instance().MonthFontCharSet, font.lfCharSet);
}

// One assignment that must fail, with the exact error number and the whole message text expected
// from it.
struct Refusal {
    const char *Property;
    const char *Value;
    int16_t Number;
    const char *Text;
};

// The numeric rows sit just outside the limits, such as 0 and 13 for Month. The label rows are one
// entry short, 11 months and 6 weekdays. The bad SpecialDays rule follows two good ones, and the
// message quotes it in upper case.
const Refusal kRefusals[] = {
    {"Year", "0", 30010, "指定可能な範囲は、1 ≦ Year ≦ 9999 です。"},
    {"Year", "10000", 30010, "指定可能な範囲は、1 ≦ Year ≦ 9999 です。"},
    {"Year", "-5", 30010, "指定可能な範囲は、1 ≦ Year ≦ 9999 です。"},
    {"Month", "0", 30011, "範囲外の値が設定されました。"},
    {"Month", "13", 30011, "範囲外の値が設定されました。"},
    {"CursorPos", "3/10", 30012, "設定内容に誤りがあります。"},
    {"CursorPos", "10", 30012, "設定内容に誤りがあります。"},
    {"CursorPos", "", 30012, "設定内容に誤りがあります。"},
    {"MonthLabel", "1,2,3,4,5,6,7,8,9,10,11", 30013,
     "月表示域の文字列の設定に誤りがあります。\n１月から１２月までの文字列を指定してください。"},
    {"WeekLabel", "日,月,火,水,木,金", 30014,
     "曜日表示域の文字列の設定に誤りがあります。\n,"
     "日曜日から土曜日までの文字列を指定してください。"},
    {"SpecialDays", "(Sat)B,1/1M,nonsense", 30015, "指定文字列中に誤りがあります。\n \"NONSENSE\""},
    {"MonthFontName", "No Such Face At All", 30020, "フォント名の指定に誤りがあります。"},
    {"WeekFontName", "No Such Face At All", 30020, "フォント名の指定に誤りがあります。"},
    {"DayFontName", "No Such Face At All", 30020, "フォント名の指定に誤りがあります。"},
};

TEST_F(Procedure, RefusedAssignmentsGiveTheNumberAndTextAndChangeNothing) {
    // One rule is in force beforehand. The refused list holds two valid rules before its bad one,
    // so storing it in part would show as a count other than 1.
    ASSERT_FALSE(Set("SpecialDays", "(Sat)B"));
    Show(1995, 3, 10);
    for (const Refusal &refusal : kRefusals) {
        SCOPED_TRACE(std::string(refusal.Property) + " = " + refusal.Value);
        // The state is read afresh for each row, because the property's text, the cursor and the
        // rule count must all survive the refusal.
        const std::string before = Text(refusal.Property);
        const std::string cursor = Cursor();
        const int16_t rules = Instance().SpecialRuleCount;
        const platform::HostError error = Set(refusal.Property, refusal.Value);
        EXPECT_EQ(error.Number, refusal.Number);
        EXPECT_EQ(error.Text, refusal.Text);
        EXPECT_EQ(Text(refusal.Property), before);
        EXPECT_EQ(Cursor(), cursor);
        EXPECT_EQ(+Instance().SpecialRuleCount, rules);
    }
    EXPECT_TRUE(events.empty());
}

struct Acceptance {
    const char *Property;
    const char *Value;
};

// Each value must read back exactly as written. Thirteen month labels pass, so twelve is a minimum
// and not an exact count; eleven bare commas make twelve empty labels, and a trailing comma after
// the last rule is allowed.
const Acceptance kAcceptances[] = {
    {"Year", "1"},
    {"Year", "9999"},
    {"Month", "1"},
    {"Month", "12"},
    {"MonthLabel", "1,2,3,4,5,6,7,8,9,10,11,12,13"},
    {"MonthLabel", ",,,,,,,,,,,"},
    {"WeekLabel", ",月,火,水,木,金,"}, // first and last entries empty
    {"SpecialDays", "(Sat)B,1/1M,"},
    {"MonthFontName", ""},
    {"DayFontName", "ＭＳ ゴシック"},
};

TEST_F(Procedure, AcceptedAssignmentsAreStored) {
    for (const Acceptance &acceptance : kAcceptances) {
        SCOPED_TRACE(std::string(acceptance.Property) + " = " + acceptance.Value);
        EXPECT_FALSE(Set(acceptance.Property, acceptance.Value));
        EXPECT_EQ(Text(acceptance.Property), acceptance.Value);
    }
}

TEST_F(Procedure, AnEmptySpecialDaysTextKeepsTheRules) {
    ASSERT_FALSE(Set("SpecialDays", "(Sat)B,1/1M"));
    ASSERT_EQ(+Instance().SpecialRuleCount, 2);
    EXPECT_FALSE(Set("SpecialDays", ""));
    // The count stays at 2 and does not drop to 0: assigning an empty text is accepted but is no
    // way to remove the rules.
    EXPECT_EQ(+Instance().SpecialRuleCount, 2);
}

// The limits of SpecialDays are the Shift_JIS bytes the text is stored in: a
// kanji counts two, not its three UTF-8 bytes, and the rule the message shows
// is cut between characters.
TEST_F(Procedure, SpecialDaysLimitsAreShiftJisBytes) {
    // Seven times two kanji make 14 characters: 28 bytes in Shift_JIS, but 42 in the UTF-8 of this
    // source.
    std::string kanji14;
    for (int i = 0; i < 7; ++i)
        kanji14 += "元日";
    const std::string rule32 = "1/1R" + kanji14;                    // 4 + 28 bytes
    // Each kanji takes three bytes in UTF-8, so 13 * 3 cuts after the thirteenth. A fourteenth
    // would bring the shown rule from 30 to 32 Shift_JIS bytes, and half a character is never
    // shown.
    const std::string shown31 = "1/1R" + kanji14.substr(0, 13 * 3); // 13 kanji: 30 bytes
    std::string list255; // "1/1M," 46 times, then a rule of 24 bytes: 255 with its comma
    for (int i = 0; i < 46; ++i)
        list255 += "1/1M,";
    // 46 rules of 5 bytes make 230, and the last rule of 24 brings the list to 254, or 255 with a
    // closing comma. The case that appends x is one byte longer and is refused, with the x shown
    // in upper case.
    list255 += "1/1R元日元日元日元日元日";
    struct Case {
        std::string Value;
        int16_t Number; // 0 = accepted
        std::string Shown;
    } const cases[] = {
        {"1/1R元日元日元日元日元日", 0, ""}, // 24 Shift_JIS bytes, 49 UTF-8 bytes
        {list255, 0, ""},
        {"(Sat)B," + rule32, 30015, shown31},
        {list255 + "x", 30015, "1/1R元日元日元日元日元日X"},
        {"ｶﾀｶﾅ1/1M", 30015, "ｶﾀｶﾅ1/1M"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Value);
        const platform::HostError error = Set("SpecialDays", c.Value);
        EXPECT_EQ(error.Number, c.Number);
        // An accepted value has no message to compare; it must instead read back unchanged, kanji
        // included.
        if (c.Number == 0) {
            EXPECT_EQ(Text("SpecialDays"), c.Value);
            continue;
        }
        EXPECT_EQ(error.Text, "指定文字列中に誤りがあります。\n \"" + c.Shown + "\"");
    }
}

TEST_F(Procedure, NoMemoryForTheRulesIsTheHostsRefusal) {
    // Makes the next global allocation fail, which is the one the rule block needs. The rule text
    // itself is valid, so the refusal can come only from the allocation.
    platform::FailNextGlobalAllocations(1);
    const platform::HostError error = Set("SpecialDays", "(Sat)B");
    // A count of zero disarms the failure, in case the assignment did not use it up, so that later
    // allocations succeed.
    platform::FailNextGlobalAllocations(0);
    // The number is the host's own 7 and not the control's 30015, and the new text must not have
    // been kept.
    EXPECT_EQ(error.Number, 7);
    EXPECT_EQ(Text("SpecialDays"), "");
}

TEST_F(Procedure, AKnownFontTakesTheCharacterSetOfItsFirstFace) {
    LOGFONT first{};
    EnumFontFamilies(
        nullptr, "ＭＳ 明朝",
        [](const LOGFONT *font, const TEXTMETRIC *, int, LPARAM data) {
            *reinterpret_cast<LOGFONT *>(data) = *font;
            // Returning 0 ends the enumeration, so only the first face is copied; returning 1
            // would let later faces overwrite it.
            return 0;
        },
        reinterpret_cast<LPARAM>(&first));
    // The name stays empty if the callback was never called, which means the font is absent and
    // the comparison below would prove nothing.
    ASSERT_NE(first.lfFaceName[0], '\0') << "the font aliases are not installed";
    // A value planted beforehand makes it visible that the assignment writes the field.
    Instance().WeekFontCharSet = 77;
    ASSERT_FALSE(Set("WeekFontName", "ＭＳ 明朝"));
    EXPECT_EQ(+Instance().WeekFontCharSet, first.lfCharSet);
}

// Year, Month and Day are the numbers as written, even out of range, while the last three fields
// describe the day they count to. For 1995/2/40 the day stays 40, but February has 28 days, so the
// flags are those of 12 March.
struct CursorCase {
    const char *Text;
    int16_t Year, Month, Day;
    int IsHoliday, Week, IsSpecialDay;
};

// With the rules "(Sat)B,2/11M" in force.
const CursorCase kCursorCases[] = {
    {"1995/3/10", 1995, 3, 10, 0, 6, 0},  // a Friday
    {"1995/1/1", 1995, 1, 1, 1, 1, 0},    // a Sunday and a table day
    {"1995/1/2", 1995, 1, 2, 1, 2, 0},    // the Monday after it
    {"1995/2/11", 1995, 2, 11, 1, 7, 1},  // a Saturday table day
    {"1995/3/11", 1995, 3, 11, 0, 7, 1},  // a Saturday
    {" 1995/3/10", 1995, 3, 10, 0, 6, 0}, // leading blank
    // Accepted as the check reads it, and described as the day it counts to.
    {"1995/13/1", 1995, 13, 1, 0, 2,
     0}, // counts to 1 January 1996, a Monday; month 13 is no table month
    {"1995/2/40", 1995, 2, 40, 1, 1, 0}, // 12 March 1995, a Sunday
    {"1995/2/0", 1995, 2, 0, 0, 3, 0},   // 31 January 1995, a Tuesday
    {"1995/0/5", 1995, 0, 5, 0, 2, 0},   // 5 December 1994, a Monday
};

TEST_F(Procedure, ACursorPosAssignmentMovesTheCursorAndRaisesMoveCursor) {
    // 1995/2/11 meets both rules, being a Saturday as well, whereas 1995/3/11 meets only the
    // first.
    ASSERT_FALSE(Set("SpecialDays", "(Sat)B,2/11M"));
    Show(1995, 6, 1);
    for (const CursorCase &c : kCursorCases) {
        SCOPED_TRACE(c.Text);
        // Cleared for each row, so that the comparison below proves exactly one MoveCursor for
        // this assignment.
        events.clear();
        ASSERT_FALSE(Set("CursorPos", c.Text));
        EXPECT_EQ(+Instance().CursorYear, c.Year);
        EXPECT_EQ(+Instance().CursorMonth, c.Month);
        EXPECT_EQ(+Instance().CursorDay, c.Day);
        EXPECT_EQ(Number("IsHoliday"), c.IsHoliday);
        EXPECT_EQ(Number("Week"), c.Week);
        EXPECT_EQ(Number("IsSpecialDay"), c.IsSpecialDay);
        EXPECT_EQ(Text("CursorPos"), c.Text);
        EXPECT_EQ(events, Events{"MoveCursor"});
        EXPECT_EQ(Shown(), "1995/6"); // the month shown stays
    }
}

TEST_F(Procedure, ANewRuleTextTakesEffectOnIsSpecialDayWithTheNextCursorMove) {
    Show(1995, 3, 11); // a Saturday
    ASSERT_EQ(Number("IsSpecialDay"), 0);
    ASSERT_FALSE(Set("SpecialDays", "(Sat)B"));
    // 11 March is a Saturday and matches the new rule, yet the flag still holds the result of the
    // last cursor move. Only the move to the next Saturday, 18 March, brings the rule to bear.
    EXPECT_EQ(Number("IsSpecialDay"), 0);
    ASSERT_FALSE(Set("CursorPos", "1995/3/18"));
    EXPECT_EQ(Number("IsSpecialDay"), 1);
}

struct MonthCase {
    int Year, Month;
    int MDays, BeginWeek;
};

// 2000 is a leap year because 400 divides it, and 1900 is not one. The first and last months of
// the permitted years, 1/1 and 9999/12, are included.
const MonthCase kMonths[] = {
    {2000, 2, 29, 3},                 // day 1 a Tuesday
    {1900, 2, 28, 5},                 // a Thursday
    {1995, 1, 31, 1},                 // a Sunday
    {1994, 1, 31, 7},                 // a Saturday
    {1995, 4, 30, 7},  {1, 1, 31, 2}, // a Monday
    {9999, 12, 31, 4},                // a Wednesday
};

TEST_F(Procedure, MDaysAndBeginWeekDescribeTheMonthShown) {
    for (const MonthCase &m : kMonths) {
        SCOPED_TRACE(std::to_string(m.Year) + "/" + std::to_string(m.Month));
        ASSERT_FALSE(Set("Year", m.Year));
        ASSERT_FALSE(Set("Month", m.Month));
        EXPECT_EQ(Number("MDays"), m.MDays);
        EXPECT_EQ(Number("BeginWeek"), m.BeginWeek);
        // The field counts weekdays from 0 and the property from 1: February 2000 begins on a
        // Tuesday, stored as 2 and read as 3.
        EXPECT_EQ(+Instance().BeginWeek, m.BeginWeek - 1);
    }
}

// Both values are derived from the month shown, so an assignment ends with the host's read-only
// error and not with one of the control's own numbers.
TEST_F(Procedure, MDaysAndBeginWeekAreReadOnlyForTheProgram) {
    EXPECT_EQ(Set("MDays", 5).Number, platform::HOST_ERROR_READ_ONLY);
    EXPECT_EQ(Set("BeginWeek", 5).Number, platform::HOST_ERROR_READ_ONLY);
}

TEST_F(Procedure, YearOrMonthAssignmentsClearTheShownRangeButNotTheCursor) {
    Show(1995, 3, 10);
    // Set by hand in place of a real selection, since only the clearing is tested.
    Instance().SelectShown = 1;
    ASSERT_FALSE(Set("Month", 4));
    EXPECT_EQ(+Instance().SelectShown, 0);
    // April is now shown while the cursor stays in March; the two are kept apart, so no MoveCursor
    // is due.
    EXPECT_EQ(Cursor(), "1995/3/10");
    EXPECT_EQ(+Instance().RepaintScope, kRepaintAll);
    EXPECT_TRUE(events.empty());
}

struct ChangeCase {
    const char *Property;
    const char *Value;
    uint16_t Scope;
};

// Layout and background changes repaint everything; content changes only
// the content, without erasing.
const ChangeCase kChanges[] = {
    {"PageBox", "1", kRepaintAll},
    {"SelectDays", "-1", kRepaintAll},
    {"YearVisible", "-1", kRepaintAll},
    {"BackColor", "255", kRepaintAll},
    {"MonthFontSize", "12", kRepaintAll},
    {"DayFontBold", "-1", kRepaintAll},
    {"WeekFontName", "", kRepaintAll},
    {"SpecialDays", "(Sun)G", kRepaintContent},
    {"MonthLabel", ",,,,,,,,,,,", kRepaintContent},
    {"WeekLabel", ",,,,,,", kRepaintContent},
    {"HolidayColor", "1", kRepaintContent},
    {"DayColor", "1", kRepaintContent},
    {"MonthColor", "1", kRepaintContent},
    {"WeekColor", "1", kRepaintContent},
};

TEST_F(Procedure, ChangesSetTheScopeOfTheNextPaint) {
    for (const ChangeCase &change : kChanges) {
        SCOPED_TRACE(change.Property);
        // Reset for each row, or the scope left by an earlier row could pass for the result of
        // this one.
        Instance().RepaintScope = 0;
        ASSERT_FALSE(Set(change.Property, change.Value));
        EXPECT_EQ(+Instance().RepaintScope, change.Scope);
    }
}

TEST_F(Procedure, TheTimerMessageIsConsumedAndPagesOnlyWhileAboveOrBelowTheGrid) {
    Resize(300, 250);
    Show(1995, 3, 10);
    // None of these LastHit values may turn the page: the month shown stays 1995/3, and the
    // message still returns 0.
    for (uint8_t lastHit : {0, 1, 2, 6, 9}) {
        Instance().LastHit = lastHit;
        EXPECT_EQ(Send(WM_TIMER, 444), 0);
        EXPECT_EQ(Shown(), "1995/3");
    }
    // A timer with another number is answered with 0 as well and raises nothing.
    EXPECT_EQ(Send(WM_TIMER, 1), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(Procedure, TheTwoDesignTimeEditorsOpenTheirPopupOnceAtATime) {
    ASSERT_NE(VBINITCC(0x0200, 0), 0); // design time: the popup classes exist
    for (const char *editor : {"(フォント設定)", "(About)"}) {
        SCOPED_TRACE(editor);
        HWND popup = platform::OpenPropertyEditor(control, Index(editor));
        ASSERT_NE(popup, nullptr);
        // While the first popup exists, a second request gets no window. It is destroyed before
        // the loop goes on, so the next editor starts with none open.
        EXPECT_EQ(platform::OpenPropertyEditor(control, Index(editor)), nullptr);
        DestroyWindow(popup);
    }
    // Year has no editor of its own, so the request yields no window even with the popup classes
    // registered.
    EXPECT_EQ(platform::OpenPropertyEditor(control, Index("Year")), nullptr);
    VBTERMCC();
}

TEST_F(Procedure, DestructionFreesEveryStringAndTheRuleBlock) {
    ASSERT_FALSE(Set("SpecialDays", "(Sat)B,1/1M"));
    ASSERT_FALSE(Set("DayFontName", "ＭＳ ゴシック"));
    ASSERT_FALSE(Set("MonthFontName", "ＭＳ 明朝"));
    ASSERT_FALSE(Set("WeekFontName", "ＭＳ 明朝"));
    ASSERT_FALSE(Set("CursorPos", "1995/3/10"));
    // These two checks make sure there is something to free; without them the equalities at the
    // end could hold with nothing ever allocated.
    ASSERT_GT(platform::LiveHostStrings(), stringsBefore);
    ASSERT_GT(platform::LiveGlobalBlocks(), blocksBefore);
    platform::DestroyControl(control);
    // The handle is no longer valid, so the fixture must not keep it.
    control = 0;
    EXPECT_EQ(platform::LiveHostStrings(), stringsBefore);
    EXPECT_EQ(platform::LiveGlobalBlocks(), blocksBefore);
}

TEST_F(Procedure, NoGraphicsObjectOutlivesAMessage) {
    Resize(300, 250);
    Show(1995, 3, 10);
    // With selection on, the drag from day 10 to day 20 below also runs the range code.
    ASSERT_FALSE(Set("SelectDays", -1));
    // Counted after the setup, so objects the control already holds are not taken for leaks. Only
    // the totals after the whole run of paint, mouse, key and focus messages are compared, so a
    // difference does not tell which message caused it.
    const std::size_t before = platform::LiveGdiObjects();
    const std::size_t contexts = platform::LiveDeviceContexts();
    Send(WM_PAINT);
    Down(OnDay(10));
    Move(OnDay(20));
    Up(OnDay(20));
    KeyDown(VK_RIGHT);
    KeyUp(VK_NEXT);
    Send(WM_SETFOCUS);
    Send(WM_KILLFOCUS);
    EXPECT_EQ(platform::LiveGdiObjects(), before);
    EXPECT_EQ(platform::LiveDeviceContexts(), contexts);
}

} // namespace
} // namespace qmx::testing
