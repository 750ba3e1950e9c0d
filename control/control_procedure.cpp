// The control procedure: creation and destruction, the property checks and
// changes, and the window input handed on to navigation and painting.
#include "control/control_procedure.h"

#include <cstdio>
#include <string>

#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "control/about_box.h"
#include "control/accessible_days.h"
#include "control/calendar_instance.h"
#include "control/control_access.h"
#include "control/control_model.h"
#include "control/entry_marks.h"
#include "control/font_dialog.h"
#include "control/navigation.h"
#include "control/paint.h"
#include "control/special_days.h"
#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"
#include "platform/system/global_memory.h"
#include "platform/windows/windows.h"

namespace qmx {
namespace {

constexpr int kColorHighlight = 13;
// Colours are 0x00BBGGRR, so this one is pure red, not blue.
constexpr uint32_t kDefaultHolidayColor = 0x0000FF;
constexpr uint32_t kDefaultBackColor = 0xC0C0C0;
constexpr uint8_t kDefaultPageBox = 3;
// Twelve month names need eleven separators and seven weekday names need six. The checks treat
// these as minimums, so a longer list passes.
constexpr int kMonthLabelCommas = 11;
constexpr int kWeekLabelCommas = 6;

// Null counts as no commas, so a null label is refused like one with too few names.
int CountCommas(const char *text) {
    int commas = 0;
    for (const char *c = text; c != nullptr && *c != '\0'; ++c)
        commas += *c == ',' ? 1 : 0;
    return commas;
}

int16_t Refuse(int16_t number, const char *text) {
    return HostSetErrorText(number, text);
}

// The scope is stored before the window is invalidated, so that the paint that follows finds it in
// the record.
void RepaintWhole(ControlHandle control, uint16_t scope, BOOL erase) {
    if (CalendarInstance *calendar = Calendar(control))
        calendar->RepaintScope = scope;
    HostInvalidate(control, nullptr, erase);
}

// --- creation and destruction -------------------------------------------------------

void CreateCalendar(ControlHandle control, HWND window) {
    // Sets the month shown and the cursor to today. It runs before the record is fetched here, as
    // the pointer should not be kept across calls that may let the host move the record.
    InitToday(control);
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    calendar->PageBox = kDefaultPageBox;
    calendar->SelectDays = 0;
    // Shared by all calendars of the process, not kept per control; WM_SYSCOLORCHANGE refreshes it
    // later.
    Library().HighlightColor = GetSysColor(kColorHighlight);
    calendar->HolidayColor = kDefaultHolidayColor;
    calendar->DayColor = 0;
    calendar->MonthColor = 0;
    calendar->WeekColor = 0;
    calendar->BackColor = kDefaultBackColor;
    calendar->FullRepaintPending = 1;
    // The direct field writes are finished by now: the pointer is not used again after these calls
    // into the host.
    HostSetProperty(control, kPropAbout, reinterpret_cast<LPARAM>(kEditorPrompt));
    HostSetProperty(control, kPropFontSettings, reinterpret_cast<LPARAM>(kEditorPrompt));
    InitFontCharSets(control, window);
    HostSetProperty(control, kPropMonthLabel, reinterpret_cast<LPARAM>(kDefaultMonthLabel));
    HostSetProperty(control, kPropWeekLabel, reinterpret_cast<LPARAM>(kDefaultWeekLabel));
}

// Frees every string the control holds and its rule block; the host frees
// the record afterwards.
void DestroyCalendar(ControlHandle control) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    // The handles are copied and the fields cleared before the first one is freed, so the record
    // never holds a freed string. A handle of 0 means no string and is skipped.
    const HostString owned[] = {
        calendar->MonthFontName, calendar->WeekFontName, calendar->DayFontName,
        calendar->SpecialDays,   calendar->MonthLabel,   calendar->WeekLabel,
        calendar->CursorPos,     calendar->AboutPrompt,  calendar->FontSettingsPrompt,
    };
    calendar->MonthFontName = calendar->WeekFontName = calendar->DayFontName = 0;
    calendar->SpecialDays = calendar->MonthLabel = calendar->WeekLabel = 0;
    calendar->CursorPos = calendar->AboutPrompt = calendar->FontSettingsPrompt = 0;
    for (HostString text : owned)
        if (text != 0)
            HostFreeString(text);
    if (calendar->SpecialRuleBlock != nullptr) {
        GlobalFree(calendar->SpecialRuleBlock);
        calendar->SpecialRuleBlock = nullptr;
        calendar->SpecialRuleCount = 0;
    }
}

// --- window messages -------------------------------------------------------------------

void OnSetFocus(ControlHandle control, HWND window) {
    WindowDC dc(window);
    CalendarInstance *calendar = Calendar(control);
    // Forgets any arrow or selection start left from before, so a later Shift release or loss of
    // focus does not end a selection that was not made during this focus.
    calendar->KeySelectMoved = 0;
    // Set before the cursor is redrawn, so that the redraw sees the new focus state.
    calendar->HasFocus = 1;
    RepaintCursor(control, dc, 1);
}

void OnKillFocus(ControlHandle control, HWND window) {
    WindowDC dc(window);
    // The Shift release of a keyboard selection will not reach us now: end the
    // selection here, so that the range is reported and CursorPos, IsHoliday
    // and Week describe the date the cursor moved to.
    if (KeySelectionMoved(*Calendar(control)))
        OnKeyUp(control, dc, VK_SHIFT);
    // Fetched again because OnKeyUp has run in between and the host may have moved the record.
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    calendar->HasFocus = 0;
    RepaintCursor(control, dc, 1);
}

void OnPaint(ControlHandle control, HWND window, WPARAM given) {
    // A nonzero wparam is a device context supplied by the sender. It is drawn into directly,
    // without BeginPaint and EndPaint, and is not released here.
    if (given != 0) {
        const auto dc = reinterpret_cast<HDC>(given);
        PaintCalendar(control, dc);
        RepaintCursor(control, dc, 1);
        return;
    }
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    PaintCalendar(control, dc);
    // The cursor goes on after the calendar, since it is drawn over the finished days.
    RepaintCursor(control, dc, 1);
    EndPaint(window, &paint);
}

void OnTimer(ControlHandle control, HWND window) {
    // The mask drops the kDragged bit and leaves the hit code: a stored 0x45 gives 5.
    const int lastHit = Calendar(control)->LastHit & 0x0F;
    // Ticks page the calendar just while the last hit was above or below the grid. Elsewhere they
    // do nothing, and the timer is left running.
    if (lastHit != kHitAboveGrid && lastHit != kHitBelowGrid)
        return;
    WindowDC dc(window);
    AutoPage(control, window, dc,
             lastHit == kHitAboveGrid ? PageDirection::Backward : PageDirection::Forward);
}

// --- property checks ----------------------------------------------------------------

int16_t CheckCursorPos(ControlHandle control, HWND window, const char *text) {
    // This check also applies the value: on success the cursor fields and the properties derived
    // from them are already updated when it returns 0. Refused text leaves the record as it was. A
    // date with a negative part is refused even if ParseDateText accepts it.
    DateParts parts;
    if (text == nullptr || ParseDateText(text, parts) == 0 || parts.Year < 0 || parts.Month < 0 ||
        parts.Day < 0)
        return Refuse(kErrorCursorPos, kCursorPosErrorText);
    WindowDC dc(window);
    // Runs while the record still holds the old date; the second call, with 1, runs once it holds
    // the new one. Changing the fields before this call would leave the old cell out of reach.
    RepaintCursor(control, dc, 0);
    CalendarInstance *calendar = Calendar(control);
    calendar->CursorYear = parts.Year;
    calendar->CursorMonth = parts.Month;
    calendar->CursorDay = parts.Day;
    RepaintCursor(control, dc, 1);
    int weekday = 0; // 0..6, 0 = Sunday
    // IsPublicHoliday also fills in weekday, so Week must be set after this call. Wednesday comes
    // back as 3 and is stored as 4.
    calendar->IsHoliday = IsPublicHoliday(parts.Year, parts.Month, parts.Day, weekday) != 0 ? 1 : 0;
    calendar->Week = static_cast<int16_t>(weekday + 1);
    // The rule test is given the control alone, so the new cursor date must be in the record by
    // now.
    calendar->IsSpecialDay = CursorMatchesRule(control) != 0 ? 1 : 0;
    return 0;
}

int16_t CheckSpecialDays(ControlHandle control, const char *text) {
    std::string refused;
    // Null is parsed as empty text. On a rule error, refused supplies the text put into the
    // message, which snprintf cuts to fit the buffer.
    const int16_t result = ParseSpecialDays(control, text == nullptr ? "" : text, &refused);
    if (result == kErrorSpecialDays) {
        char message[160];
        std::snprintf(message, sizeof message, kSpecialDaysErrorText, refused.c_str());
        return Refuse(kErrorSpecialDays, message);
    }
    return result; // 0, or the host's number with the host's own text
}

LRESULT CheckProperty(ControlHandle control, HWND window, UINT message, WPARAM index,
                      LPARAM value) {
    // The same value is read in two ways: numeric properties use its low word as a signed 16-bit
    // number, text properties use it as a pointer. The index decides which reading is valid, so
    // text must not be touched in the numeric cases.
    const auto number = static_cast<int16_t>(LOWORD(static_cast<uint32_t>(value)));
    const auto *text = reinterpret_cast<const char *>(value);
    switch (index) {
    case kPropYear:
        return number >= kFirstYear && number <= kLastYear ? 0 : Refuse(kErrorYear, kYearErrorText);
    case kPropMonth:
        return number >= 1 && number <= 12 ? 0 : Refuse(kErrorMonth, kMonthErrorText);
    case kPropCursorPos:
        return CheckCursorPos(control, window, text);
    case kPropSpecialDays:
        return CheckSpecialDays(control, text);
    case kPropMonthLabel:
        return CountCommas(text) >= kMonthLabelCommas
                   ? 0
                   : Refuse(kErrorMonthLabel, kMonthLabelErrorText);
    case kPropWeekLabel:
        return CountCommas(text) >= kWeekLabelCommas ? 0
                                                     : Refuse(kErrorWeekLabel, kWeekLabelErrorText);
    case kPropMonthFontName:
    case kPropWeekFontName:
    case kPropDayFontName:
        // The two conventions are opposite: CheckFontName answers nonzero for an acceptable name,
        // while a property check answers 0.
        return CheckFontName(control, window, text, static_cast<int>(index)) != 0
                   ? 0
                   : Refuse(kErrorFontName, kFontNameErrorText);
    default:
        return HostDefaultProcedure(control, window, message, index, value);
    }
}

// --- property changes ----------------------------------------------------------------

LRESULT PropertyChanged(ControlHandle control, HWND window, UINT message, WPARAM index,
                        LPARAM value) {
    switch (index) {
    case kPropYear:
    case kPropMonth:
        // The range is held as day numbers of the month shown, so it is dropped when the month
        // changes. RecomputeMonth must run before the repaint, which needs the new length and
        // first weekday.
        Calendar(control)->SelectShown = 0;
        RecomputeMonth(control);
        RepaintWhole(control, kRepaintAll, 1);
        return 0;
    case kPropCursorPos:
        // No repaint is asked for here: CheckCursorPos has already redrawn the cursor, so what
        // remains is to raise the event.
        RaiseMoveCursor(control);
        return 0;
    case kPropSpecialDays:
    case kPropMonthLabel:
    case kPropWeekLabel:
    case kPropHolidayColor:
    case kPropDayColor:
    case kPropMonthColor:
    case kPropWeekColor:
        // Content only, without erasing: no flicker.
        RepaintWhole(control, kRepaintContent, 0);
        return 0;
    case kPropPageBox:
    case kPropSelectDays:
    case kPropBackColor:
    case kPropYearVisible:
        RepaintWhole(control, kRepaintAll, 1);
        return 0;
    default:
        // Relies on the font properties having consecutive indexes, 27 to 44, in CalendarProperty.
        // A property inserted among them would be caught here too; kPropFontSettings, at 45, is
        // not.
        if (index >= kPropMonthFontName && index <= kPropDayFontStrikethru) {
            RepaintWhole(control, kRepaintAll, 1);
            return 0;
        }
        return HostDefaultProcedure(control, window, message, index, value);
    }
}

LRESULT ReadProperty(ControlHandle control, HWND window, UINT message, WPARAM index, LPARAM value) {
    // BeginWeek is the one property answered here, because its stored form differs from the one
    // read: a month starting on Wednesday is stored as 3 and read as 4.
    if (index != kPropBeginWeek)
        return HostDefaultProcedure(control, window, message, index, value);
    auto *answer = reinterpret_cast<int16_t *>(value);
    if (answer != nullptr)
        *answer = static_cast<int16_t>(Calendar(control)->BeginWeek + 1); // 1 = Sunday
    return 0;
}

LRESULT OpenEditor(ControlHandle control, HWND window, UINT message, WPARAM index, LPARAM value) {
    // The popup's window handle is the answer to the host; it stays null, giving 0, when no popup
    // was created.
    HWND popup = nullptr;
    if (index == kPropFontSettings)
        popup = CreateFontPopup(control);
    else if (index == kPropAbout)
        popup = CreateAboutPopup();
    else
        return HostDefaultProcedure(control, window, message, index, value);
    return static_cast<LRESULT>(reinterpret_cast<intptr_t>(popup));
}

} // namespace

// The platform clock's local date (a tool or test may have set it).
TodayDate Today() {
    const LocalDateTime now = platform::CurrentLocalTime();
    return TodayDate{now.Year, now.Month, now.Day};
}

// Writes Year and Month straight into the record, so PropertyChanged does not run for them and
// RecomputeMonth has to be called by hand.
void InitToday(ControlHandle control) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    const TodayDate today = Today();
    calendar->Year = today.Year;
    calendar->Month = today.Month;
    RecomputeMonth(control);
    SetCursorDate(control, today.Year, today.Month, today.Day);
}

// Gives all three fonts the character set of the system's default font, as a starting value until
// CheckFontName finds a named font and replaces it. The screen resolution is shared by the library
// and keeps its earlier value if no device context is available.
void InitFontCharSets(ControlHandle control, HWND window) {
    LOGFONT font{};
    GetObject(GetStockObject(DEVICE_DEFAULT_FONT), sizeof font, &font);
    CalendarInstance *calendar = Calendar(control);
    calendar->DayFontCharSet = font.lfCharSet;
    calendar->WeekFontCharSet = font.lfCharSet;
    calendar->MonthFontCharSet = font.lfCharSet;
    WindowDC dc(window);
    if (dc != nullptr)
        Library().ScreenPixelsPerInch = static_cast<uint16_t>(GetDeviceCaps(dc, LOGPIXELSY));
}

namespace {
// Keeps the first description the system offers and stops.
int KeepFirstFont(const LOGFONT *font, const TEXTMETRIC *, int, LPARAM data) {
    *reinterpret_cast<LOGFONT *>(data) = *font;
    return 0;
}
} // namespace

// Returns 1 for an acceptable name and 0 for a font the system does not offer. On a match it also
// stores the font's character set in the field that index selects. An empty name is accepted and
// leaves the character set as it was.
int16_t CheckFontName(ControlHandle control, HWND window, const char *name, int index) {
    if (name == nullptr || name[0] == '\0')
        return 1; // the device context's own font is drawn then
    LOGFONT found{};
    {
        WindowDC dc(window);
        EnumFontFamilies(dc, name, &KeepFirstFont, reinterpret_cast<LPARAM>(&found));
    }
    // The structure starts zeroed, so the face name is still empty if the enumeration found no
    // font.
    if (found.lfFaceName[0] == '\0')
        return 0;
    CalendarInstance *calendar = Calendar(control);
    switch (index) {
    case kPropMonthFontName:
        calendar->MonthFontCharSet = found.lfCharSet;
        break;
    case kPropWeekFontName:
        calendar->WeekFontCharSet = found.lfCharSet;
        break;
    case kPropDayFontName:
        calendar->DayFontCharSet = found.lfCharSet;
        break;
    }
    return 1;
}

// MDays and BeginWeek are derived from Year and Month, and the grid is laid out from them. Call
// this after changing either field, or the days shown will not match the month. For a 30-day month
// starting on Sunday it stores 30 and 0.
void RecomputeMonth(ControlHandle control) {
    CalendarInstance *calendar = Calendar(control);
    if (calendar == nullptr)
        return;
    calendar->MDays = static_cast<int16_t>(DaysInMonth(calendar->Year, calendar->Month));
    calendar->BeginWeek =
        static_cast<int16_t>(DayValue(calendar->Year, calendar->Month, 1, kDayValueWeekday));
}

} // namespace qmx

using namespace qmx;

// Cases that break go on to the host's default procedure after their own work; cases that return
// keep the message from it. Changing one into the other alters what the host gets to see.
LRESULT CALENDARCTLPROC(ControlHandle control, HWND window, UINT message, WPARAM wparam,
                        LPARAM lparam) {
    // Several handlers below use the record without a null check and depend on this test.
    if (HostInstanceData(control) == nullptr)
        return HostDefaultProcedure(control, window, message, wparam, lparam);
    // Unpacked for every message but meaningful for the mouse ones. The signed 16-bit cast keeps
    // positions left of or above the window negative: 0xFFFF becomes -1.
    const auto x = static_cast<int16_t>(GET_X_LPARAM(lparam));
    const auto y = static_cast<int16_t>(GET_Y_LPARAM(lparam));
    switch (message) {
    case WM_SIZE:
        // The layout follows the window's new size, so everything has to be redrawn.
        ComputeLayout(control, window);
        Calendar(control)->RepaintScope = kRepaintAll;
        break;
    case WM_SETFOCUS:
        OnSetFocus(control, window);
        break;
    case WM_KILLFOCUS:
        OnKillFocus(control, window);
        break;
    case WM_PAINT:
        OnPaint(control, window, wparam);
        break;
    case WM_ERASEBKGND:
        // Erasing wipes what was drawn, so a partial repaint would not be enough afterwards.
        Calendar(control)->FullRepaintPending = 1;
        break;
    case WM_SYSCOLORCHANGE:
        // The user's colours changed: the cursor's highlight with them (the
        // window is painted anew after this).
        Library().HighlightColor = GetSysColor(kColorHighlight);
        break;
    case WM_NCCREATE:
        CreateCalendar(control, window);
        break;
    case WM_NCDESTROY:
        // The control's entry days are dropped first, then its strings and rules. The message must
        // still reach the host, which frees the record itself.
        ForgetEntryDays(control);
        DestroyCalendar(control);
        break;
    case WM_KEYDOWN: {
        WindowDC dc(window);
        // An answer of 1 means the key was used up, so the host does not handle it a second time.
        if (OnKeyDown(control, dc, wparam) == 1)
            return 0;
        break;
    }
    case WM_KEYUP: {
        WindowDC dc(window);
        if (OnKeyUp(control, dc, wparam) == 1)
            return 0;
        break;
    }
    case WM_TIMER:
        OnTimer(control, window);
        return 0; // never the default: the paging timer is ours
    case WM_MOUSEMOVE:
        OnPointerMove(control, window, x, y);
        break;
    case WM_LBUTTONDOWN:
        OnButtonDown(control, window, x, y);
        break;
    case WM_LBUTTONUP:
        OnButtonUp(control, window, x, y);
        break;
    case QMXM_SETENTRYDAYS:
        return SetEntryDays(control, wparam, lparam);
    case HOST_DESCRIBE_TABLE:
        return DescribeTable(control, lparam);
    case HOST_DESCRIBE_ITEM:
        return DescribeItem(control, wparam, lparam);
    case HOST_READ_PROPERTY:
        return ReadProperty(control, window, message, wparam, lparam);
    case HOST_CHECK_PROPERTY:
        return CheckProperty(control, window, message, wparam, lparam);
    case HOST_PROPERTY_CHANGED:
        return PropertyChanged(control, window, message, wparam, lparam);
    case HOST_OPEN_EDITOR:
        return OpenEditor(control, window, message, wparam, lparam);
    default:
        break;
    }
    // Reached by unhandled messages and by the cases above that break, with the original
    // parameters unchanged.
    return HostDefaultProcedure(control, window, message, wparam, lparam);
}
