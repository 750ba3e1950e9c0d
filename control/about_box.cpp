// The about box: the library's name, version and icons; "OK" closes it.
#include "control/about_box.h"

#include "control/control_model.h"
#include "control/popup_classes.h"
#include "platform/dialogs/dialogs.h"

namespace qmx {
namespace {

constexpr const char *kAboutTemplate = "CopyrightDlg";

} // namespace

HWND CreateAboutPopup() {
    CalendarLibrary &library = Library();
    if (library.AboutPopupOpen == 1)
        return nullptr;
    // Set before CreateWindow, which already runs the window procedure before it returns.
    library.AboutPopupOpen = 1;
    HWND popup = CreateWindow(kAboutPopupClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              library.LibraryInstance, nullptr);
    if (popup == nullptr)
        library.AboutPopupOpen = 0; // no window, so no destruction would clear it
    return popup;
}

} // namespace qmx

LRESULT COPYRIGHTPOPUPWNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SHOWWINDOW:
        if (wparam == 0)
            break;
        // Posted rather than sent, so that the showing of the popup finishes before the modal
        // dialog starts; a hide (wparam 0) starts none.
        PostMessage(window, WM_USER, 0, 0);
        return 0;
    case WM_USER:
        HostModalDialog(qmx::Library().LibraryInstance, qmx::kAboutTemplate, &COPYRIGHTDLGPROC, 0);
        return 0;
    case WM_DESTROY:
        qmx::Library().AboutPopupOpen = 0;
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

intptr_t COPYRIGHTDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        qmx::PlaceDialog(dialog);
        // Nonzero lets the system give the focus to the default control.
        return 1;
    case WM_COMMAND:
        // The low word holds the control's identifier, the high word the notification code.
        if (LOWORD(static_cast<uint32_t>(wparam)) == IDOK) {
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
