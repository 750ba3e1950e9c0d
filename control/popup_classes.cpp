/*
 * Registers and removes the window classes of two popups and positions their dialogs on the
 * screen. Both registrations go through one helper and differ only in class name, window procedure
 * and background brush. Unregistering has to name the same class and library instance that the
 * registration used.
 */
#include "control/popup_classes.h"

#include "control/control_model.h"
#include "control/library.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace qmx {
namespace {

int16_t RegisterPopupClass(const char *className, WNDPROC procedure, int backgroundBrush) {
    WNDCLASS windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Library().LibraryInstance;
    // A stock brush, so nothing has to be deleted later.
    windowClass.hbrBackground = GetStockObject(backgroundBrush);
    windowClass.lpszClassName = className;
    return RegisterClass(&windowClass) != 0 ? 1 : 0;
}

} // namespace

int16_t RegisterAboutPopupClass() {
    return RegisterPopupClass(kAboutPopupClass, &COPYRIGHTPOPUPWNDPROC, LTGRAY_BRUSH);
}
int16_t RegisterFontPopupClass() {
    return RegisterPopupClass(kFontPopupClass, &FONTSETPOPUPWNDPROC, GRAY_BRUSH);
}
void UnregisterAboutPopupClass() {
    UnregisterClass(kAboutPopupClass, Library().LibraryInstance);
}
void UnregisterFontPopupClass() {
    UnregisterClass(kFontPopupClass, Library().LibraryInstance);
}

void PlaceDialog(HWND dialog) {
    RECT r{};
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // On a 1024 by 768 screen a 300 by 200 dialog goes to 362, 189.
    MoveWindow(dialog, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 3, width, height, FALSE);
}

} // namespace qmx
