// The window classes of the two design-time popups, which exist only from the
// first design-time initialisation until the last termination.
#pragma once

#include <cstdint>

#include "platform/windows/windows.h"

namespace qmx {

// 1 when the class was registered, 0 when registration failed.
int16_t RegisterAboutPopupClass();
int16_t RegisterFontPopupClass();
void UnregisterAboutPopupClass();
void UnregisterFontPopupClass();

inline constexpr const char *kAboutPopupClass = "CopyrightPopup";
inline constexpr const char *kFontPopupClass = "FontsetPopup";

// Where the popups' dialogs open: their size kept, centred across the screen,
// the top at a third of the free height.
void PlaceDialog(HWND dialog);

} // namespace qmx
