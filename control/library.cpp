// The library's life with its host: loaded (entry), initialised once or more
// (VBINITCC), terminated once per initialisation (VBTERMCC), unloaded (WEP).
#include "control/library.h"

#include "control/control_model.h"
#include "control/popup_classes.h"

using qmx::Library;

int16_t LIBENTRY(HINSTANCE module, WORD /*dataSegment*/, WORD /*heapSize*/,
                 const char * /*commandLine*/) {
    Library().LibraryInstance = module;
    return 1;
}

void HOSTENTRIES(const HostEntry *entries) {
    hostlink::Entries = entries;
}

int16_t VBINITCC(WORD /*hostVersion*/, int16_t runTime) {
    auto &library = Library();
    ++library.InitCount;
    if (runTime == 0 && library.PopupClassesRegistered == 0) {
        if (qmx::RegisterAboutPopupClass() == 0)
            return 0;
        if (qmx::RegisterFontPopupClass() == 0) {
            // Not left behind: the next design-time initialisation registers both again.
            qmx::UnregisterAboutPopupClass();
            return 0;
        }
        library.PopupClassesRegistered = 1;
    }
    return HostRegisterControlType(library.LibraryInstance, &qmx::CalendarControlType);
}

void VBTERMCC() {
    auto &library = Library();
    if (library.InitCount > 0)
        --library.InitCount;
    if (library.InitCount == 0 && library.PopupClassesRegistered == 1) {
        qmx::UnregisterAboutPopupClass();
        qmx::UnregisterFontPopupClass();
        library.PopupClassesRegistered = 0;
    }
}

int16_t WEP(int16_t /*reason*/) {
    return 1;
}
