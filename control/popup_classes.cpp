#include "control/popup_classes.h"

namespace qmx {

int16_t RegisterAboutPopupClass() { return 1; }
int16_t RegisterFontPopupClass() { return 1; }
void UnregisterAboutPopupClass() {}
void UnregisterFontPopupClass() {}

// The dialogs are not built yet: no popup opens.
HWND CreateFontPopup(ControlHandle) { return nullptr; }
HWND CreateAboutPopup() { return nullptr; }

} // namespace qmx
