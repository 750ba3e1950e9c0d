// System colours and metrics.
#include <QGuiApplication>
#include <QScreen>
#include <array>

#include "platform/windows/application.h"
#include "platform/windows/system_colors.h"

namespace {

// The classic grey scheme: grey faces, navy highlight, white windows.
constexpr std::array<COLORREF, COLOR_BTNHIGHLIGHT + 1> DefaultColors = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
};

// The live table, indexed by the COLOR_ constants; DefaultColors stays untouched so that
// ResetSysColors can copy it back.
std::array<COLORREF, COLOR_BTNHIGHLIGHT + 1> colors = DefaultColors;

// The application must exist before Qt can name a primary screen, so asking for a size may start
// it, or end the process where there is no display. 640 by 480 stands in when Qt reports no
// screen.
QSize ScreenSize() {
    platform::EnsureApplication();
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize(640, 480);
}

} // namespace

// The range check also covers ResolveColor, which passes on any low 16 bits: 0x8000000F reads
// entry 15, COLOR_BTNFACE, while 0x8000FFFF gives 0.
COLORREF GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(colors.size()))
        return 0;
    return colors[static_cast<size_t>(index)];
}

// The arguments are checked before anything is written, so a FALSE leaves the table as it was. A
// count of 0 succeeds even with null arrays. Only the table changes here; no window is told to
// repaint.
BOOL SetSysColors(int count, const int *indexes, const COLORREF *values) {
    if (count < 0 || (count > 0 && (indexes == nullptr || values == nullptr)))
        return FALSE;
    // Unknown indexes are skipped without failing the call. The mask drops the top byte, so a
    // stored entry is always a plain RGB value and cannot look like a system colour reference to
    // ResolveColor.
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && indexes[i] < static_cast<int>(colors.size()))
            colors[static_cast<size_t>(indexes[i])] = values[i] & 0x00FFFFFF;
    return TRUE;
}

// Only the four screen sizes ask Qt and so need the application; the rest are fixed numbers that
// work without one.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return ScreenSize().width();
    case SM_CYSCREEN:
        return ScreenSize().height();
    case SM_CXFULLSCREEN:
        return ScreenSize().width();
    case SM_CYFULLSCREEN:
        // Takes off the same 20 that SM_CYCAPTION reports: a screen 480 high gives 460.
        return ScreenSize().height() - 20;
    case SM_CXVSCROLL:
        return 17;
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 4;
    case SM_CYMENU:
        return 18;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

namespace platform {
void ResetSysColors() {
    colors = DefaultColors;
}
} // namespace platform
