// A control's special days: its rule list, the special-day state of the
// cursor date and the colour of each day, on a calendar control hosted here.
#include "control/control_model.h"
#include "control/library.h"
#include "control/qmxlndr.h"
#include "control/special_days.h"
#include "platform/host/host_runtime.h"
#include "platform/system/global_memory.h"
#include "platform/windows/system_colors.h"
#include "platform/windows/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/dates.h"
#include "calendar/special_day_rules.h"

namespace {

using qmx::CalendarInstance;

// The rule list the program itself uses; parsed below, it gives 13 rules.
constexpr const char *kProgramsRules = QMX_FIXED_SPECIAL_DAYS;
// Colours are laid out as 0xBBGGRR with red in the low byte, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlack = 0;

// Gives each test a fresh calendar control on the in-process host. The control is registered
// before it is created and destroyed before the library is closed, and the tests reach its state
// through Instance() rather than through painting.
class SpecialDays : public ::testing::Test {
protected:
    void SetUp() override {
        HOSTENTRIES(platform::HostEntryTable());
        LIBENTRY(nullptr, 0, 0, "");
        ASSERT_NE(VBINITCC(0x0200, 1), 0);
        // Counted after registration but before creation, so a later difference is what this
        // control holds, including whatever its creation allocates.
        stringsBefore = platform::LiveHostStrings();
        blocksBefore = platform::LiveGlobalBlocks();
        control = platform::CreateControl(&qmx::CalendarControlType, nullptr, nullptr);
        ASSERT_NE(control, 0u);
        // Red for holidays and black for working days differ from the rules' blue, magenta and
        // green, so a result of those shows that a rule decided.
        Instance().HolidayColor = kRed;
        Instance().DayColor = kBlack;
    }
    // Runs even when an ASSERT in SetUp failed, so control may still be 0 here; a test that
    // destroys the control itself sets it to 0 as well.
    void TearDown() override {
        if (control != 0)
            platform::DestroyControl(control);
        VBTERMCC();
        // Withdraws a failure that a test ordered but no allocation used up, which would otherwise
        // hit the next test.
        platform::FailNextGlobalAllocations(0);
    }
    CalendarInstance &Instance() {
        return *static_cast<CalendarInstance *>(HostInstanceData(control));
    }

    // Writes the month straight into the instance. BeginWeek has to be the weekday of the 1st,
    // because Colour() derives the grid position from it: day 1 sits at BeginWeek and day 4 three
    // places later.
    void ShowMonth(int16_t year, int16_t month) {
        Instance().Year = year;
        Instance().Month = month;
        Instance().BeginWeek =
            static_cast<int16_t>(qmx::DayValue(year, month, 1, qmx::kDayValueWeekday));
    }
    // The colour painting asks for: grid position BeginWeek + day - 1.
    uint32_t Colour(int16_t day) {
        // The call passes no year or month, so ShowMonth() has to come first.
        return qmx::DayTextColor(control, day,
                                 static_cast<int16_t>(Instance().BeginWeek + day - 1));
    }
    // Copies the rules out while the block is locked, so the copy stays valid when a later Parse()
    // resizes or rewrites the block. Without a block the result is empty.
    std::vector<qmx::SpecialDayRule> Rules() {
        std::vector<qmx::SpecialDayRule> rules;
        const HGLOBAL block = Instance().SpecialRuleBlock;
        if (block == nullptr)
            return rules;
        const auto *stored = static_cast<const qmx::SpecialDayRule *>(GlobalLock(block));
        rules.assign(stored, stored + Instance().SpecialRuleCount);
        GlobalUnlock(block);
        return rules;
    }
    // Returns 0 on success, 30015 for a refused rule and 7 when memory runs out. A null text means
    // the text stored in the control's property.
    int16_t Parse(const char *text, std::string *refused = nullptr) {
        return qmx::ParseSpecialDays(control, text, refused);
    }

    ControlHandle control = 0;
    std::size_t stringsBefore = 0;
    std::size_t blocksBefore = 0;
};

// Compares field by field, which leaves out any padding bytes. Order counts too, since the later
// of two matching rules gives the colour.
bool SameRules(const std::vector<qmx::SpecialDayRule> &a,
               const std::vector<qmx::SpecialDayRule> &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto &x = a[i];
        const auto &y = b[i];
        if (x.Kind != y.Kind || x.Color != y.Color || x.FromYear != y.FromYear ||
            x.FromMonth != y.FromMonth || x.FromDay != y.FromDay || x.ToYear != y.ToYear ||
            x.ToMonth != y.ToMonth || x.ToDay != y.ToDay || x.Weekday != y.Weekday ||
            x.WeekMask != y.WeekMask || x.AlternateWeeks != y.AlternateWeeks)
            return false;
    }
    return true;
}

TEST_F(SpecialDays, ANewControlHasNoRules) {
    // The unary plus hands EXPECT_EQ a copy of the value instead of a reference to the field.
    EXPECT_EQ(+Instance().SpecialRuleBlock, nullptr);
    EXPECT_EQ(+Instance().SpecialRuleCount, 0);
    // 11 February is a day the program's rules colour, so the 0 below shows that a new control
    // does not start with those rules.
    Instance().CursorYear = 1995;
    Instance().CursorMonth = 2;
    Instance().CursorDay = 11;
    EXPECT_EQ(qmx::CursorMatchesRule(control), 0);
    EXPECT_EQ(Parse(nullptr), 0); // nothing stored: nothing to do
    EXPECT_EQ(+Instance().SpecialRuleBlock, nullptr);
}

TEST_F(SpecialDays, TheProgramsValueColoursEveryDayAsPainted) {
    ASSERT_EQ(Parse(kProgramsRules), 0);
    EXPECT_EQ(+Instance().SpecialRuleCount, 13);
    struct Case {
        int16_t Year, Month, Day;
        uint32_t Colour;
        const char *Why;
    };
    // A matching rule beats HolidayColor, and HolidayColor beats DayColor. 1 January 1995 is a
    // Sunday yet magenta by its rule; the 2nd matches no rule and stays red as the substitute
    // holiday. 11 February falls on a Saturday, which brings no substitute, so the 13th is black.
    const Case cases[] = {
        {1995, 2, 4, kBlue, "a Saturday"},
        {1995, 2, 11, kMagenta, "a table holiday on a Saturday: the later rule wins"},
        {1995, 2, 5, kRed, "a Sunday that is no table day keeps HolidayColor"},
        {1995, 2, 13, kBlack, "the Monday after a Saturday holiday is a working day"},
        {1995, 2, 6, kBlack, "a weekday"},
        {1995, 1, 1, kMagenta, "New Year's Day on a Sunday"},
        {1995, 1, 2, kRed, "its substitute Monday keeps HolidayColor"},
        {1995, 1, 15, kMagenta, "a table holiday on a Sunday"},
        {1995, 1, 16, kRed, "its substitute Monday"},
        {1995, 1, 7, kBlue, "a Saturday"},
        {1995, 1, 3, kBlack, "a weekday"},
        {1995, 5, 3, kMagenta, "a table holiday on a weekday"},
        {1995, 12, 23, kMagenta, "a table holiday on a Saturday"},
    };
    for (const Case &c : cases) {
        ShowMonth(c.Year, c.Month);
        EXPECT_EQ(Colour(c.Day), c.Colour)
            << c.Year << "/" << c.Month << "/" << c.Day << ": " << c.Why;
    }
}

TEST_F(SpecialDays, SystemColoursAreResolvedRuleColoursAreNot) {
    // With the top bit set, the low part is a system colour index that is looked up when the day's
    // colour is asked for.
    Instance().DayColor = 0x80000000u | COLOR_WINDOWTEXT;
    Instance().HolidayColor = 0x80000000u | COLOR_HIGHLIGHT;
    ASSERT_EQ(Parse("3C"), 0);
    ShowMonth(1995, 2);
    EXPECT_EQ(Colour(6), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Colour(5), GetSysColor(COLOR_HIGHLIGHT)); // a Sunday
    EXPECT_EQ(Colour(3), 0xFFFF00u);                    // cyan
    Instance().DayColor = 0x12345678u;                  // no top bit: the low 24 bits
    EXPECT_EQ(Colour(6), 0x345678u);
}

TEST_F(SpecialDays, TheLaterOfTwoMatchingRulesGivesTheColourAndEitherMakesTheDaySpecial) {
    // A bare day number matches in every month. 15 January 1995 fits both rules and takes the
    // second one's green.
    ASSERT_EQ(Parse("15r,(sun)g"), 0); // lower case reads as capitals
    ShowMonth(1995, 1);
    EXPECT_EQ(Colour(15), kGreen); // a Sunday the 15th
    EXPECT_EQ(Colour(16), kRed);   // the 16th: only the holiday table
    ShowMonth(1995, 2);
    EXPECT_EQ(Colour(15), kRed); // a Wednesday the 15th: the first rule alone
    EXPECT_EQ(Colour(14), kBlack);

    // The grid still shows February while the cursor is in January, so the match must come from
    // the cursor date. The 15th fits both rules, the 22nd just the Sunday rule, and the 23rd, a
    // Monday, neither.
    Instance().CursorYear = 1995;
    Instance().CursorMonth = 1;
    Instance().CursorDay = 15;
    EXPECT_EQ(qmx::CursorMatchesRule(control), 1);
    Instance().CursorDay = 22;
    EXPECT_EQ(qmx::CursorMatchesRule(control), 1);
    Instance().CursorDay = 23;
    EXPECT_EQ(qmx::CursorMatchesRule(control), 0);
}

TEST_F(SpecialDays, ASuccessReplacesTheWholeList) {
    ASSERT_EQ(Parse("(Sat)B,1/1M,15R"), 0);
    const HGLOBAL block = Instance().SpecialRuleBlock;
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(Parse("3G"), 0);
    EXPECT_EQ(+Instance().SpecialRuleBlock, block); // resized, not a new block
    EXPECT_EQ(+Instance().SpecialRuleCount, 1);
    ShowMonth(1995, 2);
    EXPECT_EQ(Colour(3), kGreen);
    EXPECT_EQ(Colour(4), kBlack); // no Saturday rule any more
    // One block per control, however often the list is parsed.
    EXPECT_EQ(platform::LiveGlobalBlocks(), blocksBefore + 1);
}

TEST_F(SpecialDays, RefusalsEmptyTextsAndAllocationFailuresKeepTheOldList) {
    ASSERT_EQ(Parse(kProgramsRules), 0);
    const std::vector<qmx::SpecialDayRule> before = Rules();
    const HGLOBAL block = Instance().SpecialRuleBlock;

    // A null Refused means that Parse() must leave the caller's string alone, which the
    // "untouched" marker reveals.
    struct Case {
        const char *Text;
        bool FailAllocation;
        int16_t Result;
        const char *Refused;
    };
    // Valid rules ahead of a bad one must not take effect either: the list changes as a whole or
    // not at all.
    const Case cases[] = {
        {"", false, 0, nullptr},
        {"(Sat)B,1/1M,1/3x,5/5M", false, 30015, "1/3X"}, // the third rule, in capitals
        {"(Sat)B,,1/1M", false, 30015, ""},              // an empty rule
        {",", false, 30015, ""},
        {"1/1", false, 30015, "1/1"}, // no colour letter
        {"(Sat)B,1/1M", true, 7, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        std::string refused = "untouched";
        // Ordered right before the call, so that the parse's own first allocation is the one to
        // fail.
        if (c.FailAllocation)
            platform::FailNextGlobalAllocations(1);
        EXPECT_EQ(Parse(c.Text, &refused), c.Result);
        platform::FailNextGlobalAllocations(0);
        EXPECT_EQ(refused, c.Refused != nullptr ? c.Refused : "untouched");
        EXPECT_EQ(+Instance().SpecialRuleBlock, block);
        EXPECT_TRUE(SameRules(Rules(), before));
        ShowMonth(1995, 2);
        // The 11th is a Saturday, so a list cut down to "(Sat)B" would show blue here.
        EXPECT_EQ(Colour(11), kMagenta);
    }
}

TEST_F(SpecialDays, AFirstAllocationFailureLeavesNoBlock) {
    platform::FailNextGlobalAllocations(1);
    EXPECT_EQ(Parse("(Sat)B"), 7);
    // Unlike a failed resize, there is no earlier list to keep, so block and count stay as in a
    // new control.
    EXPECT_EQ(+Instance().SpecialRuleBlock, nullptr);
    EXPECT_EQ(+Instance().SpecialRuleCount, 0);
    EXPECT_EQ(platform::LiveGlobalBlocks(), blocksBefore);
}

TEST_F(SpecialDays, ATrailingCommaChangesNothing) {
    // A comma ends a rule, so one after the last rule opens no empty rule, whereas ",," and a lone
    // "," do contain one and are refused.
    ASSERT_EQ(Parse("(Sat)B,1/1M,10-20G"), 0);
    const std::vector<qmx::SpecialDayRule> without = Rules();
    ASSERT_EQ(Parse("(Sat)B,1/1M,10-20G,"), 0);
    EXPECT_TRUE(SameRules(Rules(), without));
    EXPECT_EQ(without.size(), 3u);
}

TEST_F(SpecialDays, RulesOfThirtyTwoCharactersAreRefusedAtAnyReading) {
    // "1995/1/1M" has 9 characters, and 22 more make 31, the longest rule accepted.
    const std::string rule31 =
        "1995/1/1M" + std::string(22, 'Q'); // whatever follows the letter is ignored
    const std::string rule32 = rule31 + "Q";
    ASSERT_EQ(rule31.size(), 31u);
    std::string refused;
    EXPECT_EQ(Parse(rule31.c_str(), &refused), 0);
    // The long rule stands second here, so the limit is shown to hold beyond the start of the text
    // as well.
    EXPECT_EQ(Parse(("(Sat)B," + rule32 + ",5R").c_str(), &refused), 30015);
    EXPECT_EQ(refused, rule31); // cut to 31 characters
    EXPECT_EQ(+Instance().SpecialRuleCount, 1);
}

TEST_F(SpecialDays, TextsBeyondTheLongestStoredFormAreRefusedAtTheRuleThatDoesNotFit) {
    std::string fits;
    // 51 rules of 5 characters make 255. Identical rules are not merged, hence the count of 51.
    for (int i = 0; i < 51; ++i)
        fits += "1/1M,";
    ASSERT_EQ(fits.size(), 255u);
    EXPECT_EQ(Parse(fits.c_str()), 0);
    EXPECT_EQ(+Instance().SpecialRuleCount, 51);
    const std::string fitsWithoutComma = fits.substr(0, 254); // the comma is added
    EXPECT_EQ(Parse(fitsWithoutComma.c_str()), 0);

    std::string refused;
    // 50 rules take 250 characters, and the last one brings 6 more, 256 even before its closing
    // comma. The rule that crosses the limit is the one reported.
    const std::string over = fits.substr(0, 250) + "10/10M";
    EXPECT_EQ(Parse(over.c_str(), &refused), 30015);
    EXPECT_EQ(refused, "10/10M");
    EXPECT_EQ(+Instance().SpecialRuleCount, 51);
}

TEST_F(SpecialDays, WithoutATextTheStoredTextIsRead) {
    // The host passes a string property as a pointer carried in the LPARAM.
    ASSERT_EQ(HostSetProperty(control, qmx::kPropSpecialDays, reinterpret_cast<LPARAM>("(Sat)B")),
              0);
    ASSERT_EQ(Parse(nullptr), 0);
    EXPECT_EQ(+Instance().SpecialRuleCount, 1);
    ShowMonth(1995, 2);
    EXPECT_EQ(Colour(4), kBlue);
}

TEST_F(SpecialDays, DestructionLeavesNoStringAndNoRuleBlock) {
    ASSERT_EQ(
        HostSetProperty(control, qmx::kPropSpecialDays, reinterpret_cast<LPARAM>(kProgramsRules)),
        0);
    ASSERT_EQ(HostSetProperty(control, qmx::kPropMonthLabel,
                              reinterpret_cast<LPARAM>(qmx::kDefaultMonthLabel)),
              0);
    ASSERT_EQ(
        HostSetProperty(control, qmx::kPropAbout, reinterpret_cast<LPARAM>(qmx::kEditorPrompt)), 0);
    ASSERT_EQ(Parse(nullptr), 0);
    EXPECT_GT(platform::LiveHostStrings(), stringsBefore); // creation makes strings of its own too
    EXPECT_EQ(platform::LiveGlobalBlocks(), blocksBefore + 1);
    // Fetched while the control exists, since its handle cannot be used to ask for the window
    // afterwards.
    const HWND window = platform::ControlWindow(control);
    ASSERT_NE(window, nullptr);
    platform::DestroyControl(control);
    // Keeps TearDown from destroying the control a second time.
    control = 0;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(platform::LiveHostStrings(), stringsBefore);
    EXPECT_EQ(platform::LiveGlobalBlocks(), blocksBefore);
}

} // namespace
