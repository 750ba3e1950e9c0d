// System colours and metrics. The colours are the user's colour scheme, as on
// the original platform: the desktop's palette, read at each use, so that a
// change of theme reaches every window at once.
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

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

// Where each system colour comes from in the desktop's palette; the desktop's
// own background is no colour of an application's palette, so it stays.
struct PaletteSource {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
constexpr std::array<std::optional<PaletteSource>, COLOR_BTNHIGHLIGHT + 1> FromPalette = {{
    PaletteSource{QPalette::Active, QPalette::Button},          // COLOR_SCROLLBAR
    std::nullopt,                                               // COLOR_BACKGROUND
    PaletteSource{QPalette::Active, QPalette::Highlight},       // COLOR_ACTIVECAPTION
    PaletteSource{QPalette::Active, QPalette::Dark},            // COLOR_INACTIVECAPTION
    PaletteSource{QPalette::Active, QPalette::Window},          // COLOR_MENU
    PaletteSource{QPalette::Active, QPalette::Base},            // COLOR_WINDOW
    PaletteSource{QPalette::Active, QPalette::Shadow},          // COLOR_WINDOWFRAME
    PaletteSource{QPalette::Active, QPalette::WindowText},      // COLOR_MENUTEXT
    PaletteSource{QPalette::Active, QPalette::Text},            // COLOR_WINDOWTEXT
    PaletteSource{QPalette::Active, QPalette::HighlightedText}, // COLOR_CAPTIONTEXT
    PaletteSource{QPalette::Active, QPalette::Window},          // COLOR_ACTIVEBORDER
    PaletteSource{QPalette::Active, QPalette::Window},          // COLOR_INACTIVEBORDER
    PaletteSource{QPalette::Active, QPalette::Dark},            // COLOR_APPWORKSPACE
    PaletteSource{QPalette::Active, QPalette::Highlight},       // COLOR_HIGHLIGHT
    PaletteSource{QPalette::Active, QPalette::HighlightedText}, // COLOR_HIGHLIGHTTEXT
    PaletteSource{QPalette::Active, QPalette::Button},          // COLOR_BTNFACE
    PaletteSource{QPalette::Active, QPalette::Dark},            // COLOR_BTNSHADOW
    PaletteSource{QPalette::Disabled, QPalette::Text},          // COLOR_GRAYTEXT
    PaletteSource{QPalette::Active, QPalette::ButtonText},      // COLOR_BTNTEXT
    PaletteSource{QPalette::Active, QPalette::Midlight},        // COLOR_INACTIVECAPTIONTEXT
    PaletteSource{QPalette::Active, QPalette::Light},           // COLOR_BTNHIGHLIGHT
}};

// Colours a program set with SetSysColors; they hold over the palette's.
std::array<std::optional<COLORREF>, COLOR_BTNHIGHLIGHT + 1> overrides;

// QMX_SYSTEM_COLORS=classic asks for the classic table from the start (the
// tests that compare pixels with drawings of it).
platform::SystemColors StartingScheme() {
    const char *chosen = std::getenv("QMX_SYSTEM_COLORS");
    return chosen != nullptr && std::strcmp(chosen, "classic") == 0
               ? platform::SystemColors::Classic
               : platform::SystemColors::Desktop;
}
platform::SystemColors &Scheme() {
    static platform::SystemColors scheme = StartingScheme();
    return scheme;
}

COLORREF FromQColor(const QColor &c) {
    return RGB(c.red(), c.green(), c.blue());
}

// The application must exist before Qt can name a primary screen, so asking for a size may start
// it, or end the process where there is no display. 640 by 480 stands in when Qt reports no
// screen.
QSize ScreenSize() {
    platform::EnsureApplication();
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize(640, 480);
}

} // namespace

COLORREF GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(DefaultColors.size()))
        return 0;
    const auto i = static_cast<size_t>(index);
    if (overrides[i])
        return *overrides[i];
    // Without an application there is no desktop to ask (a tool, a test).
    if (Scheme() == platform::SystemColors::Desktop && FromPalette[i] &&
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
        return FromQColor(
            QGuiApplication::palette().color(FromPalette[i]->group, FromPalette[i]->role));
    return DefaultColors[i];
}

BOOL SetSysColors(int count, const int *indexes, const COLORREF *values) {
    if (count < 0 || (count > 0 && (indexes == nullptr || values == nullptr)))
        return FALSE;
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && indexes[i] < static_cast<int>(overrides.size()))
            overrides[static_cast<size_t>(indexes[i])] = values[i] & 0x00FFFFFF;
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
    overrides.fill(std::nullopt);
}
void UseSystemColors(SystemColors scheme) {
    Scheme() = scheme;
}
SystemColors SystemColorScheme() {
    return Scheme();
}
} // namespace platform
