// Operations of the control procedure that navigation shares.
#pragma once

#include <cstdint>

#include "platform/host/host.h"
#include "platform/types.h"

namespace qmx {

// Error numbers of refused assignments.
inline constexpr int16_t kErrorYear = 30010;
inline constexpr int16_t kErrorMonth = 30011;
inline constexpr int16_t kErrorCursorPos = 30012;
inline constexpr int16_t kErrorMonthLabel = 30013;
inline constexpr int16_t kErrorWeekLabel = 30014;
inline constexpr int16_t kErrorSpecialDays = 30015;
inline constexpr int16_t kErrorFontName = 30020;

inline constexpr const char *kYearErrorText = "指定可能な範囲は、1 ≦ Year ≦ 9999 です。";
inline constexpr const char *kMonthErrorText = "範囲外の値が設定されました。";
inline constexpr const char *kCursorPosErrorText = "設定内容に誤りがあります。";
inline constexpr const char *kMonthLabelErrorText =
    "月表示域の文字列の設定に誤りがあります。\n１月から１２月までの文字列を指定してください。";
inline constexpr const char *kWeekLabelErrorText =
    "曜日表示域の文字列の設定に誤りがあります。\n,日曜日から土曜日までの文字列を指定してください。";
inline constexpr const char *kSpecialDaysErrorText = "指定文字列中に誤りがあります。\n \"%s\"";
inline constexpr const char *kFontNameErrorText = "フォント名の指定に誤りがあります。";

// The date a new control starts on.
struct TodayDate {
    int16_t Year, Month, Day;
};
TodayDate Today();

// Month shown and cursor on today's date.
void InitToday(ControlHandle control);
// The three font character sets from the device-default font, and the
// screen resolution the font dialog converts sizes with.
void InitFontCharSets(ControlHandle control, HWND window);
// 1 when a font of that family exists (or the name is empty), 0 when not;
// on success the character set of the font goes to the property's font.
int16_t CheckFontName(ControlHandle control, HWND window, const char *name, int index);
// MDays and BeginWeek of the month shown.
void RecomputeMonth(ControlHandle control);

} // namespace qmx
