// The font settings dialog of design time: the popup that the host shows as the
// editor of "(フォント設定)", the dialog it runs, and the moves of a font between
// an element's properties and the system font dialog.
#pragma once

#include <cstdint>

#include "control/library.h"
#include "platform/dialogs/choose_font.h"
#include "platform/gdi/gdi.h"
#include "platform/host/host.h"

namespace qmx {

// The check boxes of the three elements, which also name the elements.
inline constexpr int kMonthFontElement = 211;
inline constexpr int kWeekFontElement = 212;
inline constexpr int kDayFontElement = 213;
inline constexpr int kFontDialogExit = 200;
inline constexpr int kFontDialogChoose = 210;

// One font settings dialog at a time in the process.
struct FontDialogValues {
    ControlHandle FontDialogControl = 0;
    uint16_t FontElementChecked[3] = {0, 0, 0}; // month, week, day
    uint16_t FontDialogActivated = 0;
    CHOOSEFONT FontRequest{}; // its point size marks a choice waiting to be applied
    LOGFONT DialogLogFont{};
};
FontDialogValues &FontDialog();

// The new popup, or null when one is open already.
HWND CreateFontPopup(ControlHandle control);
void LoadElementFont(ControlHandle control, LOGFONT *font, int element);
void StoreElementFont(ControlHandle control, const CHOOSEFONT *request, int element);

} // namespace qmx

extern "C" {
QMX_EXPORT intptr_t FONTSETDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
}
