#include "control/popup_classes.h"

namespace qmx {

int16_t RegisterAboutPopupClass() { return 1; }
int16_t RegisterFontPopupClass() { return 1; }
void UnregisterAboutPopupClass() {}
void UnregisterFontPopupClass() {}

} // namespace qmx
