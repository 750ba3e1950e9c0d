// The instance record the host keeps for every calendar control, allocated
// zero-filled. The host stores property values into it by byte offset, so
// the fields are packed in this order and offsets must stay below 256.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/host.h"
#include "platform/types.h"

namespace qmx {

#pragma pack(push, 1)
struct CalendarInstance {
    int16_t Year;
    int16_t Month;
    HostString CursorPos;
    uint8_t PageBox;
    int16_t SelectDays;
    HostString SpecialDays;
    HostString MonthLabel;
    HostString WeekLabel;
    uint32_t BackColor;
    uint32_t HolidayColor;
    uint32_t MonthColor;
    HostString MonthFontName;
    int16_t MonthFontSize;
    int16_t MonthFontItalic;
    int16_t MonthFontBold;
    int16_t MonthFontUnderline;
    int16_t MonthFontStrikethru;
    uint32_t WeekColor;
    int16_t WeekFontSize;
    HostString WeekFontName;
    int16_t WeekFontItalic;
    int16_t WeekFontBold;
    int16_t WeekFontUnderline;
    int16_t WeekFontStrikethru;
    uint32_t DayColor;
    int16_t DayFontSize;
    HostString DayFontName;
    int16_t DayFontItalic;
    int16_t DayFontBold;
    int16_t DayFontUnderline;
    int16_t DayFontStrikethru;
    int16_t MDays;
    int16_t BeginWeek; // 0 = Sunday; the property reads one more
    int16_t YearVisible;
    int16_t IsHoliday;
    int16_t IsSpecialDay;
    int16_t Week; // 1 = Sunday
    HostString AboutPrompt;
    HostString FontSettingsPrompt;
    int16_t CursorYear;
    int16_t CursorMonth;
    int16_t CursorDay;
    uint8_t DayFontCharSet;
    uint8_t MonthFontCharSet;
    uint8_t WeekFontCharSet;
    uint8_t FullRepaintPending;
    uint16_t RepaintScope;
    RECT ClientRect;
    RECT ClientRectTwips;
    RECT PrevBoxRect;
    RECT NextBoxRect;
    uint8_t HasFocus;
    int16_t RangeStartYear;
    int16_t RangeStartMonth;
    int16_t RangeStartDay;
    int16_t RangeEndYear;
    int16_t RangeEndMonth;
    int16_t RangeEndDay;
    int16_t SelectEnd;
    int16_t SelectAnchor;
    int16_t SelectDrawnEnd;
    uint8_t AutoPageTimerOn;
    uint8_t SelectShown;
    uint8_t LastHit; // low four bits: hit code modulo 16; kDragged
    uint8_t PressedItem;
    uint16_t KeySelectMoved;
    HGLOBAL SpecialRuleBlock; // parsed special-day rules, null = none
    int16_t SpecialRuleCount;
};
#pragma pack(pop)

inline constexpr uint8_t kDragged = 0x40;
// KeySelectMoved: the low byte is the last arrow of a keyboard selection
// (0 = none yet); kKeySelectStarted says the selection has its start, set when
// the control saw Shift go down or at the first arrow with Shift held.
inline constexpr uint16_t kKeySelectStarted = 0x100;
inline constexpr uint16_t kKeySelectArrowMask = 0x00FF;
inline bool KeySelectionMoved(const CalendarInstance &calendar) {
    return (calendar.KeySelectMoved & kKeySelectArrowMask) != 0;
}

static_assert(sizeof(RECT) == 8);
static_assert(sizeof(HostString) == 4);
// The last field the host stores into must lie within a byte offset.
static_assert(offsetof(CalendarInstance, FontSettingsPrompt) + sizeof(HostString) <= 256);
static_assert(sizeof(CalendarInstance) <= 0xFFFF);

} // namespace qmx
