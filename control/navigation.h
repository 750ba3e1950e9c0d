// Cursor, selection and navigation: mouse, keyboard and the paging timer.
#pragma once

#include <cstdint>

#include "calendar/dates.h"
#include "platform/host/host.h"
#include "platform/types.h"

namespace qmx {

// Declares the codes, directions and functions that turn pointer, key and timer input into cursor
// moves, day selection and month paging, all of them acting on the control handle passed in.
inline constexpr UINT kAutoPageTimerId = 444;
inline constexpr UINT kAutoPageInterval = 500; // ms

// Hit codes.
inline constexpr int16_t kHitNothing = 0;
inline constexpr int16_t kHitPrevButton = 1;
inline constexpr int16_t kHitNextButton = 2;
inline constexpr int16_t kHitAboveGrid = 3;
inline constexpr int16_t kHitBelowGrid = 4;
inline constexpr int16_t kHitRowDay = 16;
// Codes 23 to 25 have no names of their own, so a test for a hit on a day cell has to cover the
// whole range and not just equality with 22.
inline constexpr int16_t kHitDayUpperLeft = 22; // 22..25: the quarters of a day cell

// These values are not the page button hit codes: those are 1 and 2, so a hit code has to be
// mapped to a direction, not cast.
enum class PageDirection : int16_t { Backward = 0, Forward = 1 };

int16_t HitTest(ControlHandle control, int16_t x, int16_t y);
int16_t PageMonth(ControlHandle control, HDC dc, PageDirection direction);
void SetCursorDate(ControlHandle control, int16_t year, int16_t month, int16_t day);
void OnButtonDown(ControlHandle control, HWND window, int16_t x, int16_t y);
void OnPointerMove(ControlHandle control, HWND window, int16_t x, int16_t y);
void OnButtonUp(ControlHandle control, HWND window, int16_t x, int16_t y);
int16_t OnKeyDown(ControlHandle control, HDC dc, WPARAM key);
int16_t OnKeyUp(ControlHandle control, HDC dc, WPARAM key);
void AutoPage(ControlHandle control, HWND window, HDC dc, PageDirection direction);
void ExtendKeySelection(ControlHandle control, HDC dc);
void RaiseMoveCursor(ControlHandle control);
void RaisePageEvent(ControlHandle control, PageDirection direction);
void RaiseClickDay(ControlHandle control);
void RaiseSelectDays(ControlHandle control);

} // namespace qmx
