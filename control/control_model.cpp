/*
 * Builds the constant tables that describe the calendar control to the host: property descriptors,
 * event descriptors and the registration record that points to both. A property of the control's
 * own ties a name and flags to a field of CalendarInstance by its byte offset, so the host can
 * reach the field itself. The position in a table is the identity of an entry: the handlers switch
 * on the indexes of the CalendarProperty enum, so table and enum must change together. The one
 * CalendarLibrary shared by the controls also lives here.
 */
#include "control/control_model.h"

#include <cstddef>

#include "platform/windows/windows.h"

namespace qmx {
namespace {

// Every property of the control is stored by the host into its field.
constexpr DWORD kStored = PROPERTY_STORE_FIELD;
constexpr DWORD kRead = PROPERTY_READ_FIELD;
constexpr DWORD kCheck = PROPERTY_CHECK;
constexpr DWORD kNotice = PROPERTY_NOTICE;
constexpr DWORD kHidden = PROPERTY_HIDDEN;
constexpr DWORD kReadOnly = PROPERTY_READ_ONLY;
// BeginWeek carries this in place of kRead: ReadProperty works out the answer, and the raw field
// is not handed out.
constexpr DWORD kAsk = PROPERTY_ASK;
// Year and Month go without this flag; InitToday gives a new control today's month instead.
constexpr DWORD kSaved = PROPERTY_SAVED;

// A property with these flags needs a case in CheckProperty, which can refuse the value, and one
// in PropertyChanged, which reacts to the value taken.
constexpr DWORD kChecked =
    kCheck | kNotice | kRead | kStored;               // checked, noticed, read from the field
// There is no check stage here: for the properties that use this set, PropertyChanged only asks
// for a repaint.
constexpr DWORD kNoticed = kNotice | kRead | kStored; // noticed, read from the field
// The control writes these fields straight into its record, as RecomputeMonth does with MDays and
// CheckCursorPos with Week, so no check or notice goes with them.
constexpr DWORD kDerived = kHidden | kReadOnly | kRead | kStored; // kept by the control

// Each text ends with its own null, and the null that closes the literal makes the second one in a
// row that ends the list.
constexpr const char *kPageBoxTexts = "0 - None\0"
                                      "1 - Prev\0"
                                      "2 - Next\0"
                                      "3 - Prev & Next\0";

// The offset is cut to one byte, so a field named here has to start within the first 256 bytes of
// CalendarInstance. A field at offset 260 would come out as 4, and the explicit cast keeps the
// compiler quiet about it.
#define QMX_FIELD(name) static_cast<BYTE>(offsetof(CalendarInstance, name))

// Fills in the common case, a property without a list of texts. PageBox needs such a list and is
// therefore written out in full.
constexpr PropertyDescriptor Property(const char *name, DWORD flags, BYTE field) {
    return PropertyDescriptor{name, flags, field, 0, 0, nullptr, 0};
}

// A change of Year or Month makes PropertyChanged recompute MDays and BeginWeek before the
// repaint.
const PropertyDescriptor kYear = Property("Year", PROPERTY_INT16 | kChecked, QMX_FIELD(Year));
const PropertyDescriptor kMonth = Property("Month", PROPERTY_INT16 | kChecked, QMX_FIELD(Month));
// The check already moves the cursor to the parsed date; the change notice that follows only
// raises MoveCursor.
const PropertyDescriptor kCursorPos =
    Property("CursorPos", PROPERTY_TEXT | kChecked | kHidden, QMX_FIELD(CursorPos));
const PropertyDescriptor kPageBox{
    "PageBox", PROPERTY_ENUM | kNoticed | kSaved, QMX_FIELD(PageBox), 0, 0, kPageBoxTexts, 3};
const PropertyDescriptor kSelectDays =
    Property("SelectDays", PROPERTY_BOOL | kNoticed | kSaved, QMX_FIELD(SelectDays));
const PropertyDescriptor kSpecialDays =
    Property("SpecialDays", PROPERTY_TEXT | kChecked | kSaved, QMX_FIELD(SpecialDays));
// The labels are one comma-separated text, and the check counts commas: 11 for the twelve months,
// 6 for the seven weekdays.
const PropertyDescriptor kMonthLabel =
    Property("MonthLabel", PROPERTY_TEXT | kChecked | kSaved, QMX_FIELD(MonthLabel));
const PropertyDescriptor kWeekLabel =
    Property("WeekLabel", PROPERTY_TEXT | kChecked | kSaved, QMX_FIELD(WeekLabel));
const PropertyDescriptor kMDays = Property("MDays", PROPERTY_INT16 | kDerived, QMX_FIELD(MDays));

// The three fonts: name checked, the rest noticed; all hidden from the
// property window, which edits them through the font settings dialog.
constexpr DWORD kFontName = PROPERTY_TEXT | kChecked | kHidden | kSaved;
// Font properties have no cases of their own in PropertyChanged. It tests the index range from
// kPropMonthFontName to kPropDayFontStrikethru, so a new font property must get an index inside
// it.
constexpr DWORD kFontSize = PROPERTY_INT16 | kNoticed | kHidden | kSaved;
constexpr DWORD kFontStyle = PROPERTY_BOOL | kNoticed | kHidden | kSaved;

const PropertyDescriptor kMonthFontName =
    Property("MonthFontName", kFontName, QMX_FIELD(MonthFontName));
const PropertyDescriptor kMonthFontSize =
    Property("MonthFontSize", kFontSize, QMX_FIELD(MonthFontSize));
const PropertyDescriptor kMonthFontBold =
    Property("MonthFontBold", kFontStyle, QMX_FIELD(MonthFontBold));
const PropertyDescriptor kMonthFontItalic =
    Property("MonthFontItalic", kFontStyle, QMX_FIELD(MonthFontItalic));
const PropertyDescriptor kMonthFontUnderline =
    Property("MonthFontUnderline", kFontStyle, QMX_FIELD(MonthFontUnderline));
const PropertyDescriptor kMonthFontStrikethru =
    Property("MonthFontStrikethru", kFontStyle, QMX_FIELD(MonthFontStrikethru));
const PropertyDescriptor kWeekFontName =
    Property("WeekFontName", kFontName, QMX_FIELD(WeekFontName));
const PropertyDescriptor kWeekFontSize =
    Property("WeekFontSize", kFontSize, QMX_FIELD(WeekFontSize));
const PropertyDescriptor kWeekFontBold =
    Property("WeekFontBold", kFontStyle, QMX_FIELD(WeekFontBold));
const PropertyDescriptor kWeekFontItalic =
    Property("WeekFontItalic", kFontStyle, QMX_FIELD(WeekFontItalic));
const PropertyDescriptor kWeekFontUnderline =
    Property("WeekFontUnderline", kFontStyle, QMX_FIELD(WeekFontUnderline));
const PropertyDescriptor kWeekFontStrikethru =
    Property("WeekFontStrikethru", kFontStyle, QMX_FIELD(WeekFontStrikethru));
const PropertyDescriptor kDayFontName = Property("DayFontName", kFontName, QMX_FIELD(DayFontName));
const PropertyDescriptor kDayFontSize = Property("DayFontSize", kFontSize, QMX_FIELD(DayFontSize));
const PropertyDescriptor kDayFontBold = Property("DayFontBold", kFontStyle, QMX_FIELD(DayFontBold));
const PropertyDescriptor kDayFontItalic =
    Property("DayFontItalic", kFontStyle, QMX_FIELD(DayFontItalic));
const PropertyDescriptor kDayFontUnderline =
    Property("DayFontUnderline", kFontStyle, QMX_FIELD(DayFontUnderline));
const PropertyDescriptor kDayFontStrikethru =
    Property("DayFontStrikethru", kFontStyle, QMX_FIELD(DayFontStrikethru));

// The two design-time entries show a prompt; asking for their editor opens a dialog.
const PropertyDescriptor kFontSettings =
    Property("(フォント設定)", PROPERTY_TEXT | kRead | kStored, QMX_FIELD(FontSettingsPrompt));

constexpr DWORD kColor = PROPERTY_COLOR | kNoticed | kSaved;
const PropertyDescriptor kHolidayColor = Property("HolidayColor", kColor, QMX_FIELD(HolidayColor));
const PropertyDescriptor kDayColor = Property("DayColor", kColor, QMX_FIELD(DayColor));
const PropertyDescriptor kMonthColor = Property("MonthColor", kColor, QMX_FIELD(MonthColor));
const PropertyDescriptor kWeekColor = Property("WeekColor", kColor, QMX_FIELD(WeekColor));
const PropertyDescriptor kBackColor = Property("BackColor", kColor, QMX_FIELD(BackColor));

// The field holds the weekday from 0; the control answers the property.
const PropertyDescriptor kBeginWeek = Property(
    "BeginWeek", PROPERTY_INT16 | kAsk | kHidden | kReadOnly | kStored, QMX_FIELD(BeginWeek));
const PropertyDescriptor kYearVisible =
    Property("YearVisible", PROPERTY_BOOL | kNoticed | kSaved, QMX_FIELD(YearVisible));
// Counts from 1 = Sunday to 7 = Saturday in the field itself, unlike BeginWeek, whose field starts
// at 0.
const PropertyDescriptor kWeek = Property("Week", PROPERTY_INT16 | kDerived, QMX_FIELD(Week));
const PropertyDescriptor kIsHoliday =
    Property("IsHoliday", PROPERTY_BOOL | kDerived, QMX_FIELD(IsHoliday));
const PropertyDescriptor kIsSpecialDay =
    Property("IsSpecialDay", PROPERTY_BOOL | kDerived, QMX_FIELD(IsSpecialDay));
const PropertyDescriptor kAbout =
    Property("(About)", PROPERTY_TEXT | kRead | kStored, QMX_FIELD(AboutPrompt));

#undef QMX_FIELD

constexpr WORD kOneInteger[] = {EVENT_ARG_INT16};
constexpr WORD kSixIntegers[] = {EVENT_ARG_INT16, EVENT_ARG_INT16, EVENT_ARG_INT16,
                                 EVENT_ARG_INT16, EVENT_ARG_INT16, EVENT_ARG_INT16};

const EventDescriptor kPrevMonth{"PrevMonth", 0, 0, nullptr, nullptr, 0};
const EventDescriptor kNextMonth{"NextMonth", 0, 0, nullptr, nullptr, 0};
const EventDescriptor kMoveCursor{"MoveCursor", 0, 0, nullptr, nullptr, 0};
// The first number must match the length of the type list. With one argument the pair is 1 and 2,
// with six it is 6 and 12, so a further argument changes both numbers, the list and the text
// together.
const EventDescriptor kClickDay{"ClickDay", 1, 2, kOneInteger, "DayVal As Integer", 0};
// Named apart from kSelectDays above, which is the property of the same name.
const EventDescriptor kSelectDaysEvent{"SelectDays",
                                       6,
                                       12,
                                       kSixIntegers,
                                       "SYear AS Integer, SMonth as Integer, SDay as Integer, "
                                       "EYear as Integer, EMonth as Integer, EDay as Integer",
                                       0};

} // namespace

// The 18 standard entries take indexes 0 to 17, so kYear lands on 18 = kPropYear and kAbout on 56
// = kPropAbout, with the closing null at 57. Leaving an entry out still compiles: the later ones
// move down by one and the handlers then act on the wrong property.
const std::array<const PropertyDescriptor *, kPropertyCount + 1> CalendarProperties{
    HostStandardProperty(kHostStandardProperties[0]),
    HostStandardProperty(kHostStandardProperties[1]),
    HostStandardProperty(kHostStandardProperties[2]),
    HostStandardProperty(kHostStandardProperties[3]),
    HostStandardProperty(kHostStandardProperties[4]),
    HostStandardProperty(kHostStandardProperties[5]),
    HostStandardProperty(kHostStandardProperties[6]),
    HostStandardProperty(kHostStandardProperties[7]),
    HostStandardProperty(kHostStandardProperties[8]),
    HostStandardProperty(kHostStandardProperties[9]),
    HostStandardProperty(kHostStandardProperties[10]),
    HostStandardProperty(kHostStandardProperties[11]),
    HostStandardProperty(kHostStandardProperties[12]),
    HostStandardProperty(kHostStandardProperties[13]),
    HostStandardProperty(kHostStandardProperties[14]),
    HostStandardProperty(kHostStandardProperties[15]),
    HostStandardProperty(kHostStandardProperties[16]),
    HostStandardProperty(kHostStandardProperties[17]),
    &kYear,
    &kMonth,
    &kCursorPos,
    &kPageBox,
    &kSelectDays,
    &kSpecialDays,
    &kMonthLabel,
    &kWeekLabel,
    &kMDays,
    &kMonthFontName,
    &kMonthFontSize,
    &kMonthFontBold,
    &kMonthFontItalic,
    &kMonthFontUnderline,
    &kMonthFontStrikethru,
    &kWeekFontName,
    &kWeekFontSize,
    &kWeekFontBold,
    &kWeekFontItalic,
    &kWeekFontUnderline,
    &kWeekFontStrikethru,
    &kDayFontName,
    &kDayFontSize,
    &kDayFontBold,
    &kDayFontItalic,
    &kDayFontUnderline,
    &kDayFontStrikethru,
    &kFontSettings,
    &kHolidayColor,
    &kDayColor,
    &kMonthColor,
    &kWeekColor,
    &kBackColor,
    &kBeginWeek,
    &kYearVisible,
    &kWeek,
    &kIsHoliday,
    &kIsSpecialDay,
    &kAbout,
    nullptr,
};

// The five own events come first, at 0 to 4, which puts the first standard event at 5 =
// kEventClick. The null at index 9 ends the table.
const std::array<const EventDescriptor *, kEventCount + 1> CalendarEvents{
    &kPrevMonth,
    &kNextMonth,
    &kMoveCursor,
    &kClickDay,
    &kSelectDaysEvent,
    HostStandardEvent(kHostStandardEvents[0]),
    HostStandardEvent(kHostStandardEvents[1]),
    HostStandardEvent(kHostStandardEvents[2]),
    HostStandardEvent(kHostStandardEvents[3]),
    nullptr,
};

namespace {
constexpr WORD kClassStyle = CS_VREDRAW | CS_HREDRAW; // redrawn whole after a size change
constexpr DWORD kWindowStyle = WS_BORDER;
constexpr WORD kHostVersion = 0x0200;
constexpr DWORD kCapabilities = 0x0F;
} // namespace

// The size of CalendarInstance has to fit a 16-bit WORD. kPropSpecialDays and kEventClick are
// indexes into the two tables above, not host codes.
const ControlTypeRecord CalendarControlType{
    kHostVersion,
    kCapabilities,
    &CALENDARCTLPROC,
    kClassStyle,
    kWindowStyle,
    static_cast<WORD>(sizeof(CalendarInstance)),
    kToolboxBitmap,
    kCalendarDefaultName,
    kCalendarClassName,
    nullptr,
    CalendarProperties.data(),
    CalendarEvents.data(),
    kPropSpecialDays,
    kEventClick,
    HOST_NO_VALUE_PROPERTY,
};

// The object is created on the first call, so callers do not depend on the initialisation order
// between source files. They get a reference to the same object: the HighlightColor written by one
// control is what the others read.
CalendarLibrary &Library() {
    static CalendarLibrary values;
    return values;
}

} // namespace qmx
