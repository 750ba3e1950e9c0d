// Drawing primitives of the calendar control. Every object made here is
// deselected and deleted before the call returns, so that no graphics object
// outlives a message.
#include "control/drawing.h"

#include <algorithm>
#include <array>

#include "control/calendar_instance.h"
#include "platform/gdi/gdi.h"

namespace qmx {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr int kTwipsPerInch = 1440;

// A pen of width 0 is one pixel wide in any mapping mode. The old pen goes back before the delete,
// because GDI must not delete an object that is still selected.
void PolylineWith(HDC dc, const POINT *points, int count, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 0, color);
    HGDIOBJ previous = SelectObject(dc, pen);
    Polyline(dc, points, count);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// The font properties of one element, read from the instance record.
struct FontProperties {
    HostString Name;
    // In points; CreateElementFont turns it into twips.
    int16_t Size;
    int16_t Bold, Italic, Underline, Strikethru;
    uint8_t CharSet;
};

// Returns null for a missing or empty face name, and callers then draw with whatever font the
// device context already holds. The height is in twips, so the font has its proper size only under
// SetTwipsMapping.
HFONT CreateElementFont(const FontProperties &font) {
    const char *face = HostStringText(font.Name);
    if (face == nullptr || face[0] == '\0')
        return nullptr;
    // A point is 20 twips, so size 12 gives -240. The minus sign asks for character height rather
    // than cell height, which would include internal leading.
    return CreateFont(-20 * font.Size, 0, 0, 0, font.Bold != 0 ? FW_BOLD : FW_NORMAL,
                      static_cast<BYTE>(font.Italic & 0xFF),
                      static_cast<BYTE>(font.Underline & 0xFF),
                      static_cast<BYTE>(font.Strikethru & 0xFF), font.CharSet, 0, 0, 0, 0, face);
}

const CalendarInstance *Instance(ControlHandle control) {
    return static_cast<const CalendarInstance *>(HostInstanceData(control));
}

} // namespace

// Makes 1440 logical units span one inch: at 96 pixels per inch, 15 units cover one pixel. The
// mode must be set first, since the extents are ignored under MM_TEXT. Callers that go on to draw
// in pixels have to select MM_TEXT again.
void SetTwipsMapping(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, kTwipsPerInch, kTwipsPerInch);
    SetViewportExt(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
}

// FillRect leaves out the right and bottom edges, so neighbouring cells that share a coordinate do
// not overlap.
void FillSolid(HDC dc, const RECT &rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ previous = SelectObject(dc, brush);
    FillRect(dc, &rect, brush);
    SelectObject(dc, previous);
    DeleteObject(brush);
}

void DrawLine(HDC dc, POINT from, POINT to, int16_t style, int16_t width, COLORREF color) {
    HPEN pen = CreatePen(style, width, color);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveTo(dc, from.x, from.y);
    LineTo(dc, to.x, to.y);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// A length of -1 means the text is null-terminated; entries cut out of a list need their real
// length. The rectangle is read in the current mapping mode.
void DrawLabel(HDC dc, const char *text, int16_t length, const RECT &rect, UINT format,
               COLORREF color) {
    if (text == nullptr)
        return;
    const int mode = GetBkMode(dc);
    // Transparent mode keeps the text from painting a background box over the fill beneath it.
    if (mode == OPAQUE)
        SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColor = SetTextColor(dc, color);
    RECT box = rect; // DrawText may write to it
    DrawText(dc, text, length, &box, format);
    SetTextColor(dc, previousColor);
    SetBkMode(dc, mode);
}

// Works in pixels, so the context must be in MM_TEXT. Rectangle excludes r and b: for a button of
// 1, 179, 21, 199 the frame lies on columns 1 and 20, and the bevel just inside it on 2 and 19.
void DrawPageButton(HDC dc, const RECT &rect, PageArrow arrow, bool pressed, COLORREF face) {
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;

    // Body: a black frame filled with the face colour.
    {
        HBRUSH brush = CreateSolidBrush(face);
        HPEN pen = CreatePen(PS_SOLID, 0, kBlack);
        HGDIOBJ previousBrush = SelectObject(dc, brush);
        HGDIOBJ previousPen = SelectObject(dc, pen);
        Rectangle(dc, l, t, r, b);
        SelectObject(dc, previousPen);
        SelectObject(dc, previousBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }

    // Bevel: lit from the top left when released, from the bottom right when pressed.
    const COLORREF light = pressed ? kGrey : kWhite;
    const COLORREF dark = pressed ? kWhite : kGrey;
    auto point = [](int x, int y) {
        return POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    };
    const std::array<POINT, 3> lit{point(r - 2, t + 1), point(l + 1, t + 1), point(l + 1, b - 2)};
    // Starts at the same top right corner as the lit line and is drawn after it, so the shaded
    // colour wins there.
    const std::array<POINT, 3> shaded{point(r - 2, t + 1), point(r - 2, b - 2),
                                      point(l + 1, b - 2)};
    PolylineWith(dc, lit.data(), static_cast<int>(lit.size()), light);
    PolylineWith(dc, shaded.data(), static_cast<int>(shaded.size()), dark);

    // Arrow: a grey triangle edged in black, its lower slanted edge lit white.
    const int m = t + (b - t) / 2;
    const int shift = pressed ? 1 : 0;
    // Point 0 is the apex, 1 the upper and 2 the lower corner; the white edge at the end relies on
    // this order. For the button 1, 179, 21, 199 a left arrow has m = 189 and the points (4,189),
    // (17,182) and (17,195).
    std::array<POINT, 3> tip{};
    if (arrow == PageArrow::Left)
        tip = {point(l + 3, m), point(r - 4, t + 3), point(r - 4, b - 4)};
    else
        tip = {point(r - 4, m), point(l + 3, t + 3), point(l + 3, b - 4)};
    for (POINT &p : tip) {
        p.x = static_cast<int16_t>(p.x + shift);
        p.y = static_cast<int16_t>(p.y + shift);
    }
    {
        HBRUSH brush = CreateSolidBrush(kGrey);
        HPEN pen = CreatePen(PS_SOLID, 0, kBlack);
        HGDIOBJ previousBrush = SelectObject(dc, brush);
        HGDIOBJ previousPen = SelectObject(dc, pen);
        Polygon(dc, tip.data(), static_cast<int>(tip.size()));
        SelectObject(dc, previousPen);
        SelectObject(dc, previousBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    // Has to follow Polygon, whose black outline would otherwise cover it.
    DrawLine(dc, tip[2], tip[0], PS_SOLID, 0, kWhite);
}

// The caller owns the font and must delete it, as SelectedFont does in painting.
HFONT CreateMonthFont(ControlHandle control) {
    const CalendarInstance *c = Instance(control);
    if (c == nullptr)
        return nullptr;
    // The values are matched to FontProperties by position. The four style flags share one type,
    // so a swapped pair would still compile.
    return CreateElementFont({c->MonthFontName, c->MonthFontSize, c->MonthFontBold,
                              c->MonthFontItalic, c->MonthFontUnderline, c->MonthFontStrikethru,
                              c->MonthFontCharSet});
}

HFONT CreateWeekFont(ControlHandle control) {
    const CalendarInstance *c = Instance(control);
    if (c == nullptr)
        return nullptr;
    return CreateElementFont({c->WeekFontName, c->WeekFontSize, c->WeekFontBold, c->WeekFontItalic,
                              c->WeekFontUnderline, c->WeekFontStrikethru, c->WeekFontCharSet});
}

HFONT CreateDayFont(ControlHandle control) {
    const CalendarInstance *c = Instance(control);
    if (c == nullptr)
        return nullptr;
    return CreateElementFont({c->DayFontName, c->DayFontSize, c->DayFontBold, c->DayFontItalic,
                              c->DayFontUnderline, c->DayFontStrikethru, c->DayFontCharSet});
}

} // namespace qmx
