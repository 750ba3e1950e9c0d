// Drawing primitives of the calendar control: each creates, selects, uses,
// deselects and deletes its own objects, so nothing outlives a call.
#pragma once

#include <cstdint>

#include "base/contrast.h"
#include "platform/host/host.h"
#include "platform/types.h"

namespace qmx {

inline constexpr UINT kLabelFormat = 37; // DT_SINGLELINE | DT_CENTER | DT_VCENTER
inline constexpr UINT kYearFormat = 40;  // DT_SINGLELINE | DT_BOTTOM

enum class PageArrow : uint8_t { Left, Right };

void SetTwipsMapping(HDC dc);
void FillSolid(HDC dc, const RECT &rect, COLORREF color);
void DrawLine(HDC dc, POINT from, POINT to, int16_t style, int16_t width, COLORREF color);
void DrawLabel(HDC dc, const char *text, int16_t length, const RECT &rect, UINT format,
               COLORREF color);
void DrawPageButton(HDC dc, const RECT &rect, PageArrow arrow, bool pressed, COLORREF face);

using base::ContrastRatio;
using base::kLegibleContrast;

// A new font from the element's font properties, or null when none is made.
HFONT CreateMonthFont(ControlHandle control);
HFONT CreateWeekFont(ControlHandle control);
HFONT CreateDayFont(ControlHandle control);

} // namespace qmx
