// Month layout and painting: the title band, the weekday band, the grid of
// day cells and the page-box buttons, and the partial repaints navigation uses.
#include "control/paint.h"

#include <algorithm>
#include <cstdio>

#include "base/contrast.h"
#include "control/control_access.h"
#include "control/control_model.h"
#include "control/drawing.h"
#include "control/entry_marks.h"
#include "control/special_days.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/system_colors.h"
#include "platform/windows/windows.h"

namespace qmx {
namespace {

constexpr int kTwipsPerInch = 1440;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kButtonSize = 20;

// The record is packed: its rectangles are copied out (RECT(field)) before a
// reference to one is taken.
int16_t Short(int value) {
    // Keeps the low 16 bits, the width of the coordinates in RECT and POINT; values must stay
    // within -32768..32767 to survive.
    return static_cast<int16_t>(value);
}

RECT Rect(int left, int top, int right, int bottom) {
    return RECT{Short(left), Short(top), Short(right), Short(bottom)};
}

POINT Point(int x, int y) {
    return POINT{Short(x), Short(y)};
}

// A device context that reports no resolution is taken at the platform's.
int PixelsPerInch(HDC dc, int index) {
    const int value = dc == nullptr ? 0 : GetDeviceCaps(dc, index);
    return value > 0 ? value : platform::kPixelsPerInch;
}

// Twips per pixel of the device context being painted (integer, as the
// twips rectangles are formed from it).
struct TwipsScale {
    int TX, TY;
    // The lower bound of 1 keeps a resolution above 1440 from giving a factor of 0, which would
    // collapse each rectangle to nothing. At 96 pixels per inch the factor is 15, at 120 it is 12.
    explicit TwipsScale(HDC dc)
        : TX(std::max(1, kTwipsPerInch / PixelsPerInch(dc, LOGPIXELSX))),
          TY(std::max(1, kTwipsPerInch / PixelsPerInch(dc, LOGPIXELSY))) {}
    RECT operator()(const RECT &r) const {
        return Rect(r.left * TX, r.top * TY, r.right * TX, r.bottom * TY);
    }
};

// Selects a font for the life of a drawing step, when one was made, and
// deletes it afterwards.
class SelectedFont {
public:
    // Takes ownership of the font. A null font leaves the context's current font in place, so text
    // is still drawn.
    SelectedFont(HDC dc, HFONT font) : dc_(dc), font_(font) {
        if (font_ != nullptr)
            previous_ = SelectObject(dc_, font_);
    }
    // Must run while the context is still valid. The old font is selected back first, since a
    // selected font must not be deleted.
    ~SelectedFont() {
        if (font_ == nullptr)
            return;
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    // A copy would delete the same font twice.
    SelectedFont(const SelectedFont &) = delete;
    SelectedFont &operator=(const SelectedFont &) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_ = nullptr;
};

// A day's or a weekday's colour on the calendar's background: a special
// day's blue or black on a dark desktop is drawn lighter (base::LegibleOn).
COLORREF Legible(COLORREF color, COLORREF back) {
    return base::LegibleOn(color, back, GetSysColor(COLOR_WINDOWTEXT));
}

// DrawLabel takes a 16-bit length, so a longer label is cut at 32767 characters instead of
// wrapping to a negative length.
int16_t LabelLength(std::string_view label) {
    return Short(static_cast<int>(std::min<std::size_t>(label.size(), 0x7FFF)));
}

// The cursor is drawn only on a day of the month shown.
bool CursorDayDrawn(const CalendarInstance &c) {
    return c.CursorYear == c.Year && c.CursorMonth == c.Month && c.CursorDay >= 1 &&
           c.CursorDay <= c.MDays;
}

bool IsDayOfMonth(const CalendarInstance &c, int day) {
    return day >= 1 && day <= c.MDays;
}

// The band is cleared even when the month has no label. The text box is formed in twips from
// ClientRectTwips, while the fill uses pixels, so the fill has to come before the mapping change.
void PaintTitle(ControlHandle control, HDC dc, const CalendarInstance &c,
                const CalendarLayout &layout) {
    FillSolid(dc, Rect(0, 0, c.ClientRect.right, layout.F2), ResolveColor(c.BackColor));
    const std::string_view label = LabelEntry(HostStringText(c.MonthLabel), c.Month);
    if (label.empty())
        return;
    SetTwipsMapping(dc);
    {
        SelectedFont font(dc, CreateMonthFont(control));
        const RECT twips = c.ClientRectTwips;
        const RECT box =
            Rect(0, 0, twips.right, static_cast<int>(0.2 * (twips.bottom - twips.top)));
        DrawLabel(dc, label.data(), LabelLength(label), box, kLabelFormat,
                  ResolveColor(c.MonthColor));
    }
    // The steps that follow give their coordinates in pixels.
    SetMapMode(dc, MM_TEXT);
}

void PaintWeekdays(ControlHandle control, HDC dc, const CalendarInstance &c,
                   const CalendarLayout &layout, const TwipsScale &twips) {
    // Covers columns 1 to 7 only; the margin columns on both sides are left alone.
    FillSolid(dc, Rect(layout.CW, layout.F2, 8 * layout.CW, layout.F2 + layout.F1),
              ResolveColor(c.BackColor));
    SetTwipsMapping(dc);
    {
        SelectedFont font(dc, CreateWeekFont(control));
        const char *labels = HostStringText(c.WeekLabel);
        // Entry 1 of the list belongs to Sunday, which takes the holiday colour. A missing or
        // empty entry leaves its heading blank without shifting the others.
        for (int i = 0; i < 7; ++i) {
            const std::string_view label = LabelEntry(labels, i + 1);
            if (label.empty())
                continue;
            const RECT cell =
                Rect(layout.CW * (i + 1), layout.F2, layout.CW * (i + 2), layout.F2 + layout.F1);
            const COLORREF color = Legible(ResolveColor(i == 0 ? c.HolidayColor : c.WeekColor),
                                           ResolveColor(c.BackColor));
            DrawLabel(dc, label.data(), LabelLength(label), twips(cell), kLabelFormat, color);
        }
    }
    SetMapMode(dc, MM_TEXT);
}

// Runs in pixels with the font the context already holds, since no element font is selected here.
// It writes over the title band, so it must come after PaintTitle has filled that band.
void PaintYear(HDC dc, const CalendarInstance &c, const CalendarLayout &layout) {
    char year[8];
    std::snprintf(year, sizeof year, "%d", c.Year);
    DrawLabel(dc, year, -1, Rect(layout.CW, 0, c.ClientRect.right, layout.F2), kYearFormat,
              ResolveColor(c.MonthColor));
    DrawLine(dc, Point(layout.CW, layout.F2), Point(c.ClientRect.right - layout.CW, layout.F2),
             PS_SOLID, 0, kBlack);
}

void PaintGridLines(HDC dc, const CalendarInstance &c, const CalendarLayout &layout) {
    // The width left over from W / 9 falls to the right of the last day column: with a width of
    // 300, CW is 33, the columns end at 264 and the lines at 267.
    const int right = c.ClientRect.right - layout.CW;
    const int top = layout.F2 + layout.F1 - 1;
    const int bottom = layout.F3 + 6 * layout.F1;
    DrawLine(dc, Point(layout.CW, top), Point(right, top), PS_SOLID, 0, kBlack);
    DrawLine(dc, Point(layout.CW, bottom), Point(right, bottom), PS_SOLID, 0, kBlack);
}

// Paints the days from one end of a range to the other, walking from anchor
// toward end and never past the month's first or last day.
void PaintRange(ControlHandle control, HDC dc, int anchor, int end, int16_t highlighted) {
    const CalendarInstance *c = Calendar(control);
    if (c == nullptr)
        return;
    const int last = c->MDays;
    if (anchor <= end) {
        for (int d = anchor; d <= end && d <= last; ++d)
            PaintDay(control, dc, Short(d), highlighted);
    } else {
        for (int d = anchor; d >= end && d >= 1; --d)
            PaintDay(control, dc, Short(d), highlighted);
    }
}

} // namespace

CalendarLayout LayoutOf(const CalendarInstance &calendar) {
    CalendarLayout layout{};
    const int w = calendar.ClientRect.right - calendar.ClientRect.left;
    const int h = calendar.ClientRect.bottom - calendar.ClientRect.top;
    layout.W = Short(w);
    layout.H = Short(h);
    // Nine columns: seven for the weekdays and a margin on each side.
    layout.CW = Short(w / 9);
    // Double-precision products truncated toward zero; hit testing uses these same values.
    layout.F1 = Short(static_cast<int>(0.1 * h));
    // Each product is truncated on its own, so F3 need not equal F2 + F1. A height of 198 gives F1
    // = 19, F2 = 39 and F3 = 59, one pixel below the end of the weekday band at 58. Deriving one
    // from another would move the cells.
    layout.F2 = Short(static_cast<int>(0.2 * h));
    layout.F3 = Short(static_cast<int>(0.3 * h));
    return layout;
}

int16_t GridPosition(const CalendarInstance &calendar, int16_t day) {
    return Short(calendar.BeginWeek + day - 1);
}

RECT DayCellRect(const CalendarInstance &calendar, const CalendarLayout &layout, int16_t day) {
    // With BeginWeek 3, the 15th is at position 17: row 2, column 3. The largest position, 6 + 31
    // - 1 = 36, falls in row 5, so six rows hold any month.
    const int p = GridPosition(calendar, day);
    const int row = p / 7;    // 0..5 for the days of the month
    const int column = p % 7; // 0 = Sunday
    return Rect(layout.CW * (column + 1), layout.F3 + row * layout.F1, layout.CW * (column + 2),
                layout.F3 + (row + 1) * layout.F1);
}

// Drops n - 1 entries with their commas, then cuts at the next comma or at the end of the list.
// For "a,b,c", n = 2 gives "b" and n = 4 gives an empty view. The result points into the list and
// is not null-terminated, so it must be drawn by length and not outlive the list.
std::string_view LabelEntry(const char *list, int n) {
    if (list == nullptr || n < 1)
        return {};
    std::string_view rest(list);
    for (int i = 1; i < n; ++i) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos)
            return {};
        rest.remove_prefix(comma + 1);
    }
    return rest.substr(0, rest.find(','));
}

// Reads only right and bottom, so it counts on a client area that starts at 0, 0. For 300 by 200
// pixels the buttons are 1, 179, 21, 199 and 279, 179, 299, 199; at 96 pixels per inch the twips
// rectangle is 4500 by 3000.
void SetLayoutRects(CalendarInstance &calendar, const RECT &client, int pixelsPerInchX,
                    int pixelsPerInchY) {
    calendar.ClientRect = client;
    const int r = client.right, b = client.bottom;
    calendar.PrevBoxRect = Rect(1, b - kButtonSize - 1, kButtonSize + 1, b - 1);
    calendar.NextBoxRect = Rect(r - kButtonSize - 1, b - kButtonSize - 1, r - 1, b - 1);
    const double ppiX = pixelsPerInchX > 0 ? pixelsPerInchX : platform::kPixelsPerInch;
    const double ppiY = pixelsPerInchY > 0 ? pixelsPerInchY : platform::kPixelsPerInch;
    calendar.ClientRectTwips = Rect(0, 0, static_cast<int>(r / ppiX * kTwipsPerInch),
                                    static_cast<int>(b / ppiY * kTwipsPerInch));
}

void ComputeLayout(ControlHandle control, HWND window) {
    RECT client{};
    HostClientRect(control, &client);
    // The context serves only to read the resolution. If there is none, PixelsPerInch falls back
    // to the platform's value and the layout is still set.
    HDC dc = GetDC(window);
    const int ppiX = PixelsPerInch(dc, LOGPIXELSX);
    const int ppiY = PixelsPerInch(dc, LOGPIXELSY);
    if (dc != nullptr)
        ReleaseDC(window, dc);
    if (CalendarInstance *c = Calendar(control))
        SetLayoutRects(*c, client, ppiX, ppiY);
}

void PaintCalendar(ControlHandle control, HDC dc) {
    CalendarInstance *c = Calendar(control);
    if (c == nullptr)
        return;
    const TwipsScale twips(dc);
    // A pending full repaint overrides a narrower scope once, then clears itself.
    if (c->FullRepaintPending == 1) {
        c->RepaintScope = kRepaintAll;
        c->FullRepaintPending = 0;
    }
    // kRepaintAll has the bits of both other scopes set, so it passes each test below. Only the
    // full scope wipes the whole client area; partial scopes paint over what is there.
    const uint16_t scope = c->RepaintScope;
    const CalendarLayout layout = LayoutOf(*c);
    const COLORREF back = ResolveColor(c->BackColor);

    if (scope == kRepaintAll)
        FillSolid(dc, RECT(c->ClientRect), back);
    if ((scope & kRepaintButtons) != 0 && c->PageBox != 0) {
        // Bit 1 shows the previous button and bit 2 the next, so 3 shows both.
        if ((c->PageBox & 1) != 0)
            DrawPageButton(dc, RECT(c->PrevBoxRect), PageArrow::Left, false, back);
        if ((c->PageBox & 2) != 0)
            DrawPageButton(dc, RECT(c->NextBoxRect), PageArrow::Right, false, back);
    }
    if ((scope & kRepaintContent) != 0) {
        SetBkColor(dc, back);
        PaintTitle(control, dc, *c, layout);
        PaintWeekdays(control, dc, *c, layout, twips);
        if (c->YearVisible != 0)
            PaintYear(dc, *c, layout);
        if (c->SelectDays != 0)
            PaintGridLines(dc, *c, layout);
        {
            // One font serves all the days; PaintDay does not select one itself.
            SelectedFont font(dc, CreateDayFont(control));
            for (int d = 1; d <= c->MDays; ++d)
                PaintDay(control, dc, Short(d), 0);
        }
        // Comes after the plain days, which would otherwise erase the highlight. The cursor is not
        // part of this pass; RepaintCursor draws it.
        if (c->SelectShown == 1)
            RepaintSelection(control, dc, 1);
    }
    // A narrower scope lasts for one paint, so whoever wants a partial repaint must set it each
    // time.
    c->RepaintScope = kRepaintAll;
}

// The caller must have the day font selected, and gets the context back in MM_TEXT. Only a
// highlighted value of 1 uses the highlight colour.
void PaintDay(ControlHandle control, HDC dc, int16_t day, int16_t highlighted) {
    const CalendarInstance *c = Calendar(control);
    // Only the days of the month shown have cells.
    if (c == nullptr || !IsDayOfMonth(*c, day))
        return;
    const CalendarLayout layout = LayoutOf(*c);
    const RECT cell = DayCellRect(*c, layout, day);
    const COLORREF fill = highlighted == 1 ? Library().HighlightColor : ResolveColor(c->BackColor);
    SetBkColor(dc, fill);
    FillSolid(dc, cell, fill);

    const TwipsScale twips(dc);
    SetTwipsMapping(dc);
    COLORREF color = DayTextColor(control, day, GridPosition(*c, day));
    // A day's own colour that would be illegible on the highlight (black or
    // blue on navy) gives way to the highlighted text's; on a dark background
    // it gives way to a lighter variant of itself.
    if (highlighted == 1 && ContrastRatio(color, fill) < kLegibleContrast)
        color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    else if (highlighted != 1)
        color = Legible(color, fill);
    char number[8];
    std::snprintf(number, sizeof number, "%d", day);
    DrawLabel(dc, number, -1, twips(cell), kLabelFormat, color);
    SetMapMode(dc, MM_TEXT);
    // Drawn last, since the cell fill would cover it, and after the return to MM_TEXT, because the
    // mark's rectangle is in pixels.
    if (IsEntryDay(control, *c, day))
        FillSolid(dc, EntryMarkRect(cell), kEntryMarkColor);
}

void RepaintSelection(ControlHandle control, HDC dc, int16_t show) {
    CalendarInstance *c = Calendar(control);
    if (c == nullptr)
        return;
    {
        SelectedFont font(dc, CreateDayFont(control));
        // Erases the old range before drawing the new one. With anchor 10, a drawn end of 15 and a
        // new end of 12, days 10 to 15 turn plain and 10 to 12 are highlighted again, which clears
        // 13 to 15. SelectAnchor must not change in between, or the wrong days are erased. A drawn
        // end of 0 means there is nothing to erase.
        if (c->SelectDrawnEnd != 0)
            PaintRange(control, dc, c->SelectAnchor, c->SelectDrawnEnd, 0);
        if (show != 0)
            PaintRange(control, dc, c->SelectAnchor, c->SelectEnd, 1);
    }
    c->SelectDrawnEnd = c->SelectEnd;
}

// Does nothing when the cursor is outside the month shown. Any show value other than 1 paints the
// day plain, even if it lies inside a highlighted selection.
void RepaintCursor(ControlHandle control, HDC dc, int16_t show) {
    const CalendarInstance *c = Calendar(control);
    if (c == nullptr || !CursorDayDrawn(*c))
        return;
    SelectedFont font(dc, CreateDayFont(control));
    if (show == 1) {
        PaintDay(control, dc, c->CursorDay, 1);
        // Follows PaintDay, whose fill would wipe the focus rectangle.
        if (c->HasFocus == 1)
            DrawCursorFocus(control, dc);
    } else {
        PaintDay(control, dc, c->CursorDay, 0);
    }
}

void DrawCursorFocus(ControlHandle control, HDC dc) {
    const CalendarInstance *c = Calendar(control);
    if (c == nullptr || !CursorDayDrawn(*c))
        return;
    const RECT cell = DayCellRect(*c, LayoutOf(*c), c->CursorDay);
    // DrawFocusRect works by XOR, so a second call on the same cell removes the rectangle; the
    // cell has to be freshly painted for it to appear.
    DrawFocusRect(dc, &cell);
}

} // namespace qmx
