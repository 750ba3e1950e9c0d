// The calendar control type as the host is told about it: the registration
// record with its property and event tables, and the values the library
// shares between all its controls.
#pragma once

#include <array>
#include <cstdint>

#include "base/civil_days.h"
#include "control/calendar_instance.h"
#include "platform/host/host.h"
#include "platform/types.h"

namespace qmx {

// Property indexes; 0..17 are the host's standard properties.
enum CalendarProperty : uint8_t {
    kPropYear = 18,
    kPropMonth = 19,
    kPropCursorPos = 20,
    kPropPageBox = 21,
    kPropSelectDays = 22,
    kPropSpecialDays = 23,
    kPropMonthLabel = 24,
    kPropWeekLabel = 25,
    kPropMDays = 26,
    kPropMonthFontName = 27,
    kPropMonthFontSize = 28,
    kPropMonthFontBold = 29,
    kPropMonthFontItalic = 30,
    kPropMonthFontUnderline = 31,
    kPropMonthFontStrikethru = 32,
    kPropWeekFontName = 33,
    kPropWeekFontSize = 34,
    kPropWeekFontBold = 35,
    kPropWeekFontItalic = 36,
    kPropWeekFontUnderline = 37,
    kPropWeekFontStrikethru = 38,
    kPropDayFontName = 39,
    kPropDayFontSize = 40,
    kPropDayFontBold = 41,
    kPropDayFontItalic = 42,
    kPropDayFontUnderline = 43,
    kPropDayFontStrikethru = 44,
    kPropFontSettings = 45,
    kPropHolidayColor = 46,
    kPropDayColor = 47,
    kPropMonthColor = 48,
    kPropWeekColor = 49,
    kPropBackColor = 50,
    kPropBeginWeek = 51,
    kPropYearVisible = 52,
    kPropWeek = 53,
    kPropIsHoliday = 54,
    kPropIsSpecialDay = 55,
    kPropAbout = 56,
};

inline constexpr int kPropertyCount = 57;
inline constexpr int kFirstOwnProperty = kPropYear;

enum CalendarEvent : uint8_t {
    kEventPrevMonth = 0,
    kEventNextMonth = 1,
    kEventMoveCursor = 2,
    kEventClickDay = 3,
    kEventSelectDays = 4,
    kEventClick = 5, // host-standard, code -1
};

inline constexpr int kEventCount = 9;

// The host codes of the standard properties at indexes 0..17.
inline constexpr std::array<int, 18> kHostStandardProperties{
    -1, -2, -6, -7, -8, -9, -11, -21, -22, -23, -26, -29, -10, -12, -3, -32, -20, -25};
// The host codes of the standard events at indexes 5..8.
inline constexpr std::array<int, 4> kHostStandardEvents{-1, -2, -3, -4};

inline constexpr const char *kCalendarClassName = "QMXCalendar";
inline constexpr const char *kCalendarDefaultName = "QMXlndr";
inline constexpr WORD kToolboxBitmap = 8000;

// The prompt shown as the value of "(About)" and "(フォント設定)".
inline constexpr const char *kEditorPrompt = "...をクリックしてください";
inline constexpr const char *kDefaultMonthLabel =
    "１月,２月,３月,４月,５月,６月,７月,８月,９月,１０月,１１月,１２月";
inline constexpr const char *kDefaultWeekLabel = "日,月,火,水,木,金,土";
static_assert(base::IsWeekdayList(kDefaultWeekLabel, ','));

// Tables ended by null.
extern const std::array<const PropertyDescriptor *, kPropertyCount + 1> CalendarProperties;
extern const std::array<const EventDescriptor *, kEventCount + 1> CalendarEvents;
extern const ControlTypeRecord CalendarControlType;

// Shared by every calendar control of the process.
struct CalendarLibrary {
    HINSTANCE LibraryInstance = nullptr;
    uint16_t InitCount = 0;
    uint16_t PopupClassesRegistered = 0;
    COLORREF HighlightColor = 0;
    uint16_t ScreenPixelsPerInch = 0;
    uint16_t FontPopupOpen = 0;
    uint16_t AboutPopupOpen = 0;
};

CalendarLibrary &Library();

} // namespace qmx

extern "C" {
// The control procedure (its messages are handled in control_procedure.cpp).
__attribute__((visibility("default"))) LRESULT
CALENDARCTLPROC(ControlHandle control, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
}
