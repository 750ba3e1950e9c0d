// The drawing layer: device contexts, mapping modes, brushes, pens, fonts and
// the drawing calls, with the original platform's pixel rules (line end points
// not drawn, right and bottom edges of rectangles left out, alternate polygon
// fill, the inverting focus rectangle). Shapes are placed pixel by pixel, never
// antialiased; text is drawn without antialiasing so renders repeat exactly.
//
// Texts, face names included, are UTF-8 byte strings (lengths count bytes).
// The resolution is fixed at 96 pixels per inch in both directions.
#pragma once

#include <cstddef>

#include "platform/types.h"

// --- Records -----------------------------------------------------------------

inline constexpr int LF_FACESIZE = 32;

// The logical-font record, 50 bytes as the system's callers expect.
struct LOGFONT {
    int16_t
        lfHeight; // < 0: character height (em, no internal leading); > 0: cell height; 0: default
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight; // 0 = default, 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE]; // UTF-8, zero-terminated
};
static_assert(sizeof(LOGFONT) == 50, "callers keep 50-byte font descriptions");

struct TEXTMETRIC {
    int16_t tmHeight; // ascent + descent
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
    int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int16_t tmOverhang;
    int16_t tmDigitizedAspectX;
    int16_t tmDigitizedAspectY;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
};

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x is the width
    COLORREF lopnColor;
};

struct SIZE {
    int16_t cx, cy;
};

// --- Constants ---------------------------------------------------------------

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;

// Object kinds (GetObjectType).
inline constexpr int OBJ_PEN = 1;
inline constexpr int OBJ_BRUSH = 2;
inline constexpr int OBJ_FONT = 6;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

// Font weights, character sets, precisions.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// Font types handed to an enumeration callback.
inline constexpr int RASTER_FONTTYPE = 0x0001;
inline constexpr int DEVICE_FONTTYPE = 0x0002;
inline constexpr int TRUETYPE_FONTTYPE = 0x0004;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Binary raster operations of pens and brushes.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_WHITE = 16;

// Device capabilities.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// --- Device contexts -----------------------------------------------------------

// a × b / c rounded to nearest, halves away from zero; -1 when c is 0.
PLATFORM_API int MulDiv(int a, int b, int c);
PLATFORM_API int GetDeviceCaps(HDC dc, int index);
PLATFORM_API int SaveDC(HDC dc);                // the new save level, 0 on failure
PLATFORM_API BOOL RestoreDC(HDC dc, int saved); // saved < 0: that many levels back

PLATFORM_API int SetMapMode(HDC dc, int mode); // the previous mode, 0 on failure
PLATFORM_API int GetMapMode(HDC dc);
// The two-value forms hand back the previous value as MAKELONG(x, y).
PLATFORM_API DWORD SetWindowExt(HDC dc, int x, int y);
PLATFORM_API DWORD SetViewportExt(HDC dc, int x, int y);
PLATFORM_API DWORD SetWindowOrg(HDC dc, int x, int y);
PLATFORM_API DWORD SetViewportOrg(HDC dc, int x, int y);
PLATFORM_API BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE *previous);
PLATFORM_API BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE *previous);
PLATFORM_API BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT *previous);
PLATFORM_API BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT *previous);
PLATFORM_API BOOL LPtoDP(HDC dc, POINT *points, int count);
PLATFORM_API BOOL DPtoLP(HDC dc, POINT *points, int count);

PLATFORM_API COLORREF SetTextColor(HDC dc, COLORREF colour); // previous colour
PLATFORM_API COLORREF GetTextColor(HDC dc);
PLATFORM_API COLORREF SetBkColor(HDC dc, COLORREF colour);
PLATFORM_API COLORREF GetBkColor(HDC dc);
PLATFORM_API int SetBkMode(HDC dc, int mode); // previous mode, 0 on failure
PLATFORM_API int GetBkMode(HDC dc);
PLATFORM_API int SetROP2(HDC dc, int rop);
PLATFORM_API int GetROP2(HDC dc);

// --- Objects -------------------------------------------------------------------

PLATFORM_API HBRUSH CreateSolidBrush(COLORREF colour);
PLATFORM_API HBRUSH CreateBrushIndirect(const LOGBRUSH *brush);
PLATFORM_API HPEN CreatePen(int style, int width, COLORREF colour);
PLATFORM_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                              BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                              BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                              BYTE pitchAndFamily, const char *faceName);
PLATFORM_API HFONT CreateFontIndirect(const LOGFONT *font);
PLATFORM_API HGDIOBJ GetStockObject(int index);                      // never counted, never deleted
PLATFORM_API int GetObject(HGDIOBJ object, int bytes, void *buffer); // bytes copied, 0 on failure
PLATFORM_API int GetObjectType(HGDIOBJ object);                      // OBJ_*, 0 for no object
// The previously selected object of the same kind, nullptr on failure.
PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
PLATFORM_API HGDIOBJ GetCurrentObject(HDC dc, int kind);
// FALSE for an unknown handle and for an object still selected into a context
// (it stays alive, so the leak shows in LiveGdiObjects); TRUE for stock objects.
PLATFORM_API BOOL DeleteObject(HGDIOBJ object);

// --- Drawing -------------------------------------------------------------------

PLATFORM_API int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
PLATFORM_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API DWORD MoveTo(HDC dc, int x, int y); // previous position as MAKELONG(x, y)
PLATFORM_API BOOL MoveToEx(HDC dc, int x, int y, POINT *previous);
PLATFORM_API BOOL LineTo(HDC dc, int x, int y);
PLATFORM_API BOOL Polyline(HDC dc, const POINT *points, int count);
PLATFORM_API BOOL Polygon(HDC dc, const POINT *points, int count);
PLATFORM_API void DrawFocusRect(HDC dc, const RECT *rect);
PLATFORM_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
PLATFORM_API COLORREF GetPixel(HDC dc, int x, int y); // 0xFFFFFFFF outside the image or clip

// --- Text ------------------------------------------------------------------------

// count −1: up to the terminating zero. Returns the height of the text drawn
// (logical units), 0 on failure. DT_CALCRECT only measures, widening the
// rectangle's right and bottom.
PLATFORM_API int DrawText(HDC dc, const char *text, int count, RECT *rect, UINT format);
PLATFORM_API BOOL TextOut(HDC dc, int x, int y, const char *text, int count);
PLATFORM_API BOOL GetTextExtentPoint(HDC dc, const char *text, int count, SIZE *size);
PLATFORM_API DWORD GetTextExtent(HDC dc, const char *text, int count); // MAKELONG(cx, cy)
PLATFORM_API BOOL GetTextMetrics(HDC dc, TEXTMETRIC *metrics);
PLATFORM_API int GetTextFace(HDC dc, int bytes, char *face); // bytes copied without the zero

// --- Fonts -----------------------------------------------------------------------

using FONTENUMPROC = int (*)(const LOGFONT *font, const TEXTMETRIC *metrics, int fontType,
                             LPARAM data);
// family nullptr: one entry per installed family. Otherwise the styles of the
// named family, which exists when fontconfig has it or an alias for it; the
// entries carry the name as asked. Returns the last callback result (0 stops),
// or 1 when nothing was enumerated.
PLATFORM_API int EnumFontFamilies(HDC dc, const char *family, FONTENUMPROC callback, LPARAM data);

namespace platform {

// The fixed resolution of every device context.
inline constexpr int kPixelsPerInch = 96;

// For tests: graphics objects created and not yet deleted (stock objects not
// counted), and device contexts not yet deleted.
PLATFORM_API std::size_t LiveGdiObjects();
PLATFORM_API std::size_t LiveDeviceContexts();

// Loads the project's font aliases; done on first use of any font call, and
// harmless to repeat. Returns false when fontconfig could not be set up.
PLATFORM_API bool LoadFontConfiguration();

// The installed family that a face name (real or alias) is drawn with, empty
// when fontconfig knows neither.
PLATFORM_API bool ResolveFontFamily(const char *face, char *family, std::size_t bytes);

} // namespace platform
