// The control type as the host is told about it, against the published
// tables: every index, name, type, flag word, enumeration text and argument.
#include "control/control_model.h"
#include "control/library.h"
#include "platform/host/host_runtime.h"
#include "platform/windows/windows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qmx::CalendarInstance;

// The lookup uses the instance handle kept in the library state, which LIBENTRY sets, so it is
// meaningful only after the library has been entered.
bool ClassExists(const char *name) {
    WNDCLASS found{};
    return GetClassInfo(qmx::Library().LibraryInstance, name, &found) != 0;
}
// False means that at least one class is absent, not that both are. Tests that expect both gone
// therefore ask ClassExists for each name.
bool PopupClassesExist() {
    return ClassExists("CopyrightPopup") && ClassExists("FontsetPopup");
}

// The texts lie one after another, each with its own terminator, and an empty text ends the list.
// "A\0B\0\0" gives A and B; a null pointer gives an empty list.
std::vector<std::string> EnumTexts(const char *texts) {
    std::vector<std::string> list;
    // The step passes the text and its terminator: "0 - None" has 8 characters, so the next text
    // starts 9 bytes on.
    for (const char *text = texts; text != nullptr && *text != '\0'; text += std::strlen(text) + 1)
        list.emplace_back(text);
    return list;
}

TEST(CalendarRegistration, TheRecordCarriesTheValuesOfItsTable) {
    const ControlTypeRecord &record = qmx::CalendarControlType;
    EXPECT_EQ(record.HostVersion, 0x0200);
    EXPECT_EQ(record.Capabilities, 0x0Fu);
    EXPECT_EQ(record.Procedure, &CALENDARCTLPROC);
    EXPECT_EQ(record.ClassStyle, 3);
    EXPECT_EQ(record.WindowStyle, 0x800000u);
    EXPECT_EQ(record.InstanceSize, sizeof(CalendarInstance));
    EXPECT_EQ(record.ToolboxBitmap, 8000);
    EXPECT_STREQ(record.DefaultName, "QMXlndr");
    EXPECT_STREQ(record.ClassName, "QMXCalendar");
    EXPECT_EQ(record.ParentClassName, nullptr);
    // The defaults are positions in the two tables, so inserting an entry before them shifts their
    // meaning. Property 23 is checked by name at the end of this test; event 5 is the first host
    // standard event, with code -1.
    EXPECT_EQ(record.DefaultProperty, 23);
    EXPECT_EQ(record.DefaultEvent, 5);
    EXPECT_EQ(record.ValueProperty, 255);
    // Both tables must exist before the size counts and the name lookup below read through them.
    ASSERT_NE(record.Properties, nullptr);
    ASSERT_NE(record.Events, nullptr);
    // The 57 properties are 18 host standard entries, 0 to 17, and 39 own ones, 18 to 56. The 9
    // events are 5 own ones followed by 4 host standard ones.
    EXPECT_EQ(platform::PropertyTable(&record).size(), 57u);
    EXPECT_EQ(platform::EventTable(&record).size(), 9u);
    EXPECT_STREQ(record.Properties[record.DefaultProperty]->Name, "SpecialDays");
}

TEST(CalendarRegistration, EntriesZeroToSeventeenAreTheHostsByCode) {
    // The position in this array is the property index. The codes are in table order, not sorted,
    // so two swapped entries fail even though the set of codes stays the same.
    const int codes[] = {-1,  -2,  -6,  -7,  -8,  -9, -11, -21, -22,
                         -23, -26, -29, -10, -12, -3, -32, -20, -25};
    for (int i = 0; i < 18; ++i) {
        const PropertyDescriptor *entry = qmx::CalendarControlType.Properties[i];
        // The entry must be known to be a host standard one before its code is read; an own
        // property is a descriptor with a name instead.
        ASSERT_TRUE(IsHostStandardEntry(entry)) << i;
        EXPECT_EQ(HostStandardCode(entry), codes[i]) << i;
    }
}

// One expected row: the position in the control type's table, and the name, flag word and record
// offset its descriptor must hold.
struct PropertyRow {
    int Index;
    const char *Name;
    DWORD Flags;
    std::size_t Field;
};

// The macro gives a field's byte offset in the instance record. It serves both this table and the
// layout test further down, so it stays defined until after that test.
#define FIELD(name) offsetof(CalendarInstance, name)
// A new own property needs a row here, and the sizes and end positions checked elsewhere in these
// tests move with it. The field offsets come from the record itself, so moving a field changes
// both sides of the comparison; the layout test below is what pins the order.
const PropertyRow kOwnProperties[] = {
    {18, "Year", 0xA602, FIELD(Year)},
    {19, "Month", 0xA602, FIELD(Month)},
    {20, "CursorPos", 0xAE01, FIELD(CursorPos)},
    {21, "PageBox", 0x12606, FIELD(PageBox)},
    {22, "SelectDays", 0x12604, FIELD(SelectDays)},
    {23, "SpecialDays", 0x1A601, FIELD(SpecialDays)},
    {24, "MonthLabel", 0x1A601, FIELD(MonthLabel)},
    {25, "WeekLabel", 0x1A601, FIELD(WeekLabel)},
    {26, "MDays", 0x3A02, FIELD(MDays)},
    {27, "MonthFontName", 0x1AE01, FIELD(MonthFontName)},
    {28, "MonthFontSize", 0x12E02, FIELD(MonthFontSize)},
    {29, "MonthFontBold", 0x12E04, FIELD(MonthFontBold)},
    {30, "MonthFontItalic", 0x12E04, FIELD(MonthFontItalic)},
    {31, "MonthFontUnderline", 0x12E04, FIELD(MonthFontUnderline)},
    {32, "MonthFontStrikethru", 0x12E04, FIELD(MonthFontStrikethru)},
    {33, "WeekFontName", 0x1AE01, FIELD(WeekFontName)},
    {34, "WeekFontSize", 0x12E02, FIELD(WeekFontSize)},
    {35, "WeekFontBold", 0x12E04, FIELD(WeekFontBold)},
    {36, "WeekFontItalic", 0x12E04, FIELD(WeekFontItalic)},
    {37, "WeekFontUnderline", 0x12E04, FIELD(WeekFontUnderline)},
    {38, "WeekFontStrikethru", 0x12E04, FIELD(WeekFontStrikethru)},
    {39, "DayFontName", 0x1AE01, FIELD(DayFontName)},
    {40, "DayFontSize", 0x12E02, FIELD(DayFontSize)},
    {41, "DayFontBold", 0x12E04, FIELD(DayFontBold)},
    {42, "DayFontItalic", 0x12E04, FIELD(DayFontItalic)},
    {43, "DayFontUnderline", 0x12E04, FIELD(DayFontUnderline)},
    {44, "DayFontStrikethru", 0x12E04, FIELD(DayFontStrikethru)},
    {45, "(フォント設定)", 0x2201, FIELD(FontSettingsPrompt)},
    {46, "HolidayColor", 0x12605, FIELD(HolidayColor)},
    {47, "DayColor", 0x12605, FIELD(DayColor)},
    {48, "MonthColor", 0x12605, FIELD(MonthColor)},
    {49, "WeekColor", 0x12605, FIELD(WeekColor)},
    {50, "BackColor", 0x12605, FIELD(BackColor)},
    {51, "BeginWeek", 0x5A02, FIELD(BeginWeek)},
    {52, "YearVisible", 0x12604, FIELD(YearVisible)},
    {53, "Week", 0x3A02, FIELD(Week)},
    {54, "IsHoliday", 0x3A04, FIELD(IsHoliday)},
    {55, "IsSpecialDay", 0x3A04, FIELD(IsSpecialDay)},
    {56, "(About)", 0x2201, FIELD(AboutPrompt)},
};

TEST(CalendarRegistration, OwnPropertiesMatchTheTableRowByRow) {
    for (const PropertyRow &row : kOwnProperties) {
        // The trace adds the property's name to a failure, since the checks below would otherwise
        // not tell which row they belong to.
        SCOPED_TRACE(row.Name);
        const PropertyDescriptor *entry = qmx::CalendarControlType.Properties[row.Index];
        // A host standard entry has no descriptor to read, so the test stops here rather than look
        // at a name or flags.
        ASSERT_FALSE(IsHostStandardEntry(entry));
        EXPECT_STREQ(entry->Name, row.Name);
        EXPECT_EQ(entry->Flags, row.Flags);
        EXPECT_EQ(entry->Field, row.Field);
        EXPECT_EQ(entry->Extra, 0);
        EXPECT_EQ(entry->Default, 0u);
        // PageBox is the one property with enumeration texts. It is left out here and checked
        // after the loop.
        if (row.Index != qmx::kPropPageBox) {
            EXPECT_EQ(entry->EnumTexts, nullptr);
            EXPECT_EQ(entry->EnumMax, 0);
        }
    }
    const PropertyDescriptor *pageBox = qmx::CalendarControlType.Properties[21];
    EXPECT_EQ(EnumTexts(pageBox->EnumTexts),
              (std::vector<std::string>{"0 - None", "1 - Prev", "2 - Next", "3 - Prev & Next"}));
    // EnumMax is the highest value, not the number of texts: four texts numbered 0 to 3 give 3.
    EXPECT_EQ(pageBox->EnumMax, 3);
    // The null entry right after index 56 ends the table. Without it, code that walks the table to
    // its end would run past the last property.
    EXPECT_EQ(qmx::CalendarControlType.Properties[57], nullptr);
}

TEST(CalendarRegistration, EventsMatchTheTable) {
    const EventDescriptor *const *events = qmx::CalendarControlType.Events;
    // Bytes is the total size of the arguments, not the size of one: at two bytes each, ClickDay
    // has 1 and 2, SelectDays has 6 and 12.
    struct Row {
        const char *Name;
        WORD Count;
        WORD Bytes;
        const char *Profile;
    };
    // The profile texts are compared exactly, so the mixed "AS" and "as" are part of the expected
    // value. The adjacent literals of SelectDays join into one string.
    const Row rows[] = {
        {"PrevMonth", 0, 0, nullptr},
        {"NextMonth", 0, 0, nullptr},
        {"MoveCursor", 0, 0, nullptr},
        {"ClickDay", 1, 2, "DayVal As Integer"},
        {"SelectDays", 6, 12,
         "SYear AS Integer, SMonth as Integer, SDay as Integer, EYear as Integer, EMonth as "
         "Integer, "
         "EDay as Integer"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].Name);
        ASSERT_FALSE(IsHostStandardEntry(events[i]));
        EXPECT_STREQ(events[i]->Name, rows[i].Name);
        EXPECT_EQ(events[i]->ArgCount, rows[i].Count);
        EXPECT_EQ(events[i]->ArgBytes, rows[i].Bytes);
        EXPECT_EQ(events[i]->Flags, 0u);
        // An event without arguments has null for both its profile and its type list, not an empty
        // string or an empty array.
        if (rows[i].Profile == nullptr) {
            EXPECT_EQ(events[i]->Profile, nullptr);
            EXPECT_EQ(events[i]->ArgTypes, nullptr);
        } else {
            EXPECT_STREQ(events[i]->Profile, rows[i].Profile);
            // The type list has to exist before the loop indexes it; ArgCount alone says how many
            // entries may be read.
            ASSERT_NE(events[i]->ArgTypes, nullptr);
            for (int a = 0; a < rows[i].Count; ++a)
                EXPECT_EQ(events[i]->ArgTypes[a], 1);
        }
    }
    // The host standard events follow the own ones directly, so their codes come from the index: 4
    // - 5 = -1 for the first and 4 - 8 = -4 for the last.
    for (int i = 5; i < 9; ++i) {
        ASSERT_TRUE(IsHostStandardEntry(events[i]));
        EXPECT_EQ(HostStandardCode(events[i]), 4 - i); // -1 .. -4
    }
    // As with the properties, a null entry ends the table, here after nine events.
    EXPECT_EQ(events[9], nullptr);
}

// Fields must follow each other without gaps. Year is at 0, Month at 2, CursorPos at 4 and
// PageBox, one byte wide, at 8, so SelectDays starts at the odd offset 9. With default alignment
// the compiler would put padding there.
TEST(CalendarInstanceRecord, FieldsArePackedInTheirOrder) {
    struct Field {
        const char *Name;
        std::size_t Offset;
        std::size_t Width;
    };
// The macro takes the name once as text for the failure message and once for its offset. The width
// is written by hand, so a changed field type shows up as a shifted successor.
#define F(name, width)                                                                             \
    Field {                                                                                        \
#name, FIELD(name), width                                                                  \
    }
    // The rows must stand in the record's own order, because each one is checked against the end
    // of the row before it. SpecialRuleBlock holds a handle, so its width follows the build
    // instead of being a fixed number.
    const Field fields[] = {
        F(Year, 2),
        F(Month, 2),
        F(CursorPos, 4),
        F(PageBox, 1),
        F(SelectDays, 2),
        F(SpecialDays, 4),
        F(MonthLabel, 4),
        F(WeekLabel, 4),
        F(BackColor, 4),
        F(HolidayColor, 4),
        F(MonthColor, 4),
        F(MonthFontName, 4),
        F(MonthFontSize, 2),
        F(MonthFontItalic, 2),
        F(MonthFontBold, 2),
        F(MonthFontUnderline, 2),
        F(MonthFontStrikethru, 2),
        F(WeekColor, 4),
        F(WeekFontSize, 2),
        F(WeekFontName, 4),
        F(WeekFontItalic, 2),
        F(WeekFontBold, 2),
        F(WeekFontUnderline, 2),
        F(WeekFontStrikethru, 2),
        F(DayColor, 4),
        F(DayFontSize, 2),
        F(DayFontName, 4),
        F(DayFontItalic, 2),
        F(DayFontBold, 2),
        F(DayFontUnderline, 2),
        F(DayFontStrikethru, 2),
        F(MDays, 2),
        F(BeginWeek, 2),
        F(YearVisible, 2),
        F(IsHoliday, 2),
        F(IsSpecialDay, 2),
        F(Week, 2),
        F(AboutPrompt, 4),
        F(FontSettingsPrompt, 4),
        F(CursorYear, 2),
        F(CursorMonth, 2),
        F(CursorDay, 2),
        F(DayFontCharSet, 1),
        F(MonthFontCharSet, 1),
        F(WeekFontCharSet, 1),
        F(FullRepaintPending, 1),
        F(RepaintScope, 2),
        F(ClientRect, 8),
        F(ClientRectTwips, 8),
        F(PrevBoxRect, 8),
        F(NextBoxRect, 8),
        F(HasFocus, 1),
        F(RangeStartYear, 2),
        F(RangeStartMonth, 2),
        F(RangeStartDay, 2),
        F(RangeEndYear, 2),
        F(RangeEndMonth, 2),
        F(RangeEndDay, 2),
        F(SelectEnd, 2),
        F(SelectAnchor, 2),
        F(SelectDrawnEnd, 2),
        F(AutoPageTimerOn, 1),
        F(SelectShown, 1),
        F(LastHit, 1),
        F(PressedItem, 1),
        F(KeySelectMoved, 2),
        F(SpecialRuleBlock, sizeof(HGLOBAL)),
        F(SpecialRuleCount, 2),
    };
#undef F
    std::size_t expected = 0;
    for (const Field &field : fields) {
        EXPECT_EQ(field.Offset, expected) << field.Name;
        // The next offset is counted from where the field really is, not from where it was
        // expected. One gap is therefore reported once, at the field after it, and does not make
        // the remaining rows fail as well.
        expected = field.Offset + field.Width;
    }
    // The record must end where its last field ends, so neither a field missing from the list at
    // the end nor padding there goes unnoticed.
    EXPECT_EQ(sizeof(CalendarInstance), expected);
}
#undef FIELD

// The library's life, called in this process as the host calls it.
class CalendarLibraryLife : public ::testing::Test {
protected:
    void SetUp() override {
        // The host entries are handed over before LIBENTRY, and the tests call VBINITCC only after
        // both.
        HOSTENTRIES(platform::HostEntryTable());
        // The fixture's address stands in for the module handle: it is not null, and the first
        // test can recognise it in the library state.
        ASSERT_EQ(LIBENTRY(reinterpret_cast<HINSTANCE>(this), 0, 0, ""), 1);
        // The tests compare InitCount with absolute numbers, so a count left over from an earlier
        // test must stop them here.
        ASSERT_EQ(qmx::Library().InitCount, 0);
    }
    // Each test has to balance its initialisations with VBTERMCC itself; the teardown only makes
    // the final exit call.
    void TearDown() override { EXPECT_EQ(WEP(0), 1); }
};

// InitCount runs 1, 2, 1, 0 through this test. The popup classes live as long as it is above zero,
// so one project closing does not take them from another.
TEST_F(CalendarLibraryLife, DesignTimeInitialisationsCountAndTheLastTerminationUnregisters) {
    EXPECT_EQ(qmx::Library().LibraryInstance, reinterpret_cast<HINSTANCE>(this));
    EXPECT_NE(VBINITCC(0x0200, 0), 0);
    EXPECT_EQ(platform::FindControlType("QMXCalendar"), &qmx::CalendarControlType);
    EXPECT_NE(VBINITCC(0x0200, 0), 0);
    EXPECT_EQ(qmx::Library().InitCount, 2);
    // This is a flag, not a second counter: it stays 1 after two initialisations.
    EXPECT_EQ(qmx::Library().PopupClassesRegistered, 1);
    EXPECT_TRUE(PopupClassesExist());
    VBTERMCC();
    EXPECT_EQ(qmx::Library().InitCount, 1);
    EXPECT_EQ(qmx::Library().PopupClassesRegistered, 1); // still needed
    EXPECT_TRUE(PopupClassesExist());
    VBTERMCC();
    EXPECT_EQ(qmx::Library().InitCount, 0);
    EXPECT_EQ(qmx::Library().PopupClassesRegistered, 0);
    // The names are asked for one by one, because PopupClassesExist would also be false with one
    // of the two still registered.
    EXPECT_FALSE(ClassExists("CopyrightPopup"));
    EXPECT_FALSE(ClassExists("FontsetPopup"));
}

TEST_F(CalendarLibraryLife, RunTimeInitialisationRegistersTheTypeOnly) {
    // The second argument makes the difference: 0 in the design-time tests, 1 here. At run time
    // the popup classes are not registered, yet the call still counts.
    EXPECT_NE(VBINITCC(0x0200, 1), 0);
    EXPECT_EQ(qmx::Library().InitCount, 1);
    EXPECT_EQ(qmx::Library().PopupClassesRegistered, 0);
    EXPECT_FALSE(ClassExists("CopyrightPopup"));
    EXPECT_FALSE(ClassExists("FontsetPopup"));
    EXPECT_EQ(platform::FindControlType("QMXCalendar"), &qmx::CalendarControlType);
    // The termination has to cope with popup classes that were never registered, bringing the
    // count to 0 and leaving the flag as it was.
    VBTERMCC();
    EXPECT_EQ(qmx::Library().InitCount, 0);
    EXPECT_EQ(qmx::Library().PopupClassesRegistered, 0);
}

TEST_F(CalendarLibraryLife, APopupClassThatCannotBeRegisteredFailsTheInitialisationButCounts) {
    // A class of the same name held by another module makes the font popup's
    // registration fail.
    WNDCLASS squatter{};
    squatter.lpfnWndProc = &DefWindowProc;
    squatter.lpszClassName = "FontsetPopup";
    ASSERT_NE(RegisterClass(&squatter), 0);
    EXPECT_EQ(VBINITCC(0x0200, 0), 0);
    // The failed call still raised the count, so it needs its own VBTERMCC like a successful one.
    // The flag stays 0, which keeps the half-done registration from being taken for a complete
    // one.
    EXPECT_EQ(qmx::Library().InitCount, 1);
    EXPECT_EQ(qmx::Library().PopupClassesRegistered, 0);
    EXPECT_FALSE(ClassExists("CopyrightPopup")); // not left behind
    VBTERMCC();
    EXPECT_EQ(qmx::Library().InitCount, 0);
    // The class was registered with a null instance, so it is removed with one. Left in place, it
    // would make the next design-time initialisation in this process fail.
    UnregisterClass("FontsetPopup", nullptr);
}

} // namespace
