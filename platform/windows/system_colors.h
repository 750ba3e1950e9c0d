// System colours and metrics. The colours follow the desktop's palette (the
// user's colour scheme, as on the original platform), or the classic grey
// table of the original platform when asked for.
#pragma once

#include "platform/types.h"

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

// An unknown index gives 0 (black).
PLATFORM_API COLORREF GetSysColor(int index);

// A stored colour: a system colour (top bit set, its index below) through
// GetSysColor, otherwise the RGB value.
inline COLORREF ResolveColor(uint32_t value) {
    if ((value & 0x80000000u) != 0)
        return GetSysColor(static_cast<int>(value & 0xFFFF));
    return value & 0x00FFFFFF;
}
// Changes system colours for the whole process (the original's SetSysColors).
PLATFORM_API BOOL SetSysColors(int count, const int *indexes, const COLORREF *colors);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;

// An unknown index gives 0. The screen size is that of the primary screen.
PLATFORM_API int GetSystemMetrics(int index);

namespace platform {
// Drops what SetSysColors set (between tests).
PLATFORM_API void ResetSysColors();

enum class SystemColors {
    Desktop, // the desktop's palette, read at each use (the default)
    Classic, // grey faces, navy highlight, white windows
};
// The scheme for the whole process. QMX_SYSTEM_COLORS=classic in the
// environment chooses Classic from the start. When the desktop's palette
// changes, every window is sent WM_SYSCOLORCHANGE and painted anew.
PLATFORM_API void UseSystemColors(SystemColors scheme);
PLATFORM_API SystemColors SystemColorScheme();
} // namespace platform
