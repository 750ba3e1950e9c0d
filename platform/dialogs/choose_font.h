// The system font dialog: face, style, size in points (halves included),
// underline, strike-out and a colour, started from a logical font and colour.
#pragma once

#include <functional>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_PRINTERFONTS = 0x00000002;
inline constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_EFFECTS = 0x00000100;

inline constexpr WORD BOLD_FONTTYPE = 0x0100;
inline constexpr WORD ITALIC_FONTTYPE = 0x0200;
inline constexpr WORD REGULAR_FONTTYPE = 0x0400;
inline constexpr WORD SCREEN_FONTTYPE = 0x2000;

struct CHOOSEFONT {
    DWORD lStructSize; // sizeof(CHOOSEFONT)
    HWND hwndOwner;
    HDC hDC;
    LOGFONT *lpLogFont; // the start (CF_INITTOLOGFONTSTRUCT) and the choice
    int iPointSize;     // tenths of a point, set on return
    DWORD Flags;
    COLORREF rgbColors; // with CF_EFFECTS
    LPARAM lCustData;
    void *lpfnHook;
    const char *lpTemplateName;
    HINSTANCE hInstance;
    char *lpszStyle;
    WORD nFontType;
    int nSizeMin;
    int nSizeMax;
};

// TRUE when the user confirmed a choice; FALSE when cancelled or the request is
// not sound (then nothing in it is changed). The owner is disabled while the
// dialog is open; it is deactivated when the dialog opens and its activation
// comes back (posted) after the dialog has closed.
PLATFORM_API BOOL ChooseFont(CHOOSEFONT *request);

namespace platform {

// What the font dialog shows, and what a test sets in it.
struct FontChoice {
    std::string Face;
    int Weight = FW_NORMAL;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int PointSizeTenths = 0; // 0: no size chosen
    COLORREF Color = 0;
};

// The open dialog as a test drives it.
class ChooseFontDriver {
public:
    virtual ~ChooseFontDriver() = default;
    virtual FontChoice Shown() const = 0;
    // Sets the dialog's fields as a user would.
    virtual void Set(const FontChoice &choice) = 0;
    // OK: false when the dialog refuses (no face or size chosen).
    virtual bool Accept() = 0;
    virtual void Cancel() = 0;
};

// While set, each font dialog calls the hook once it is open. A dialog the hook
// leaves open is cancelled. On the off-screen platform, without a hook, the
// dialog is cancelled rather than waiting forever.
using ChooseFontHook = std::function<void(ChooseFontDriver &dialog)>;
PLATFORM_API void SetChooseFontHook(ChooseFontHook hook);

} // namespace platform
