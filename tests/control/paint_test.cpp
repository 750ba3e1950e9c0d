// Month layout and painting, read back pixel by pixel from the image a
// control's device context draws into.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/drawing.h"
#include "control/paint.h"
#include "paint_canvas.h"

// Found by argument lookup for RECT, which lives in the global namespace.
bool operator==(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream &operator<<(std::ostream &out, const RECT &r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using paint_canvas::Canvas;
using paint_canvas::kHighlight;
using testsupport::kReleasedPageBox;
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kUntouched = Canvas::kUntouchedColor;

class Paint : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(platform::LiveGdiObjects(), 0u); }

    qmx::CalendarInstance &C() { return canvas.Instance(); }
    RECT Cell(int day) {
        return qmx::DayCellRect(C(), qmx::LayoutOf(C()), static_cast<int16_t>(day));
    }
    void FullPaint() {
        C().RepaintScope = qmx::kRepaintAll;
        qmx::PaintCalendar(canvas.control, canvas.dc);
        EXPECT_EQ(platform::LiveGdiObjects(), 0u);
    }
    // Days whose cell is filled with the highlight colour (its corner is
    // clear of the centred number).
    std::set<int> HighlightedDays() {
        std::set<int> days;
        for (int d = 1; d <= C().MDays; ++d)
            if (canvas.At(Cell(d).left, Cell(d).top) == kHighlight)
                days.insert(d);
        return days;
    }
    std::set<int> UntouchedDays() {
        std::set<int> days;
        for (int d = 1; d <= C().MDays; ++d) {
            const RECT r = Cell(d);
            if (canvas.Count(r, kUntouched) == (r.right - r.left) * (r.bottom - r.top))
                days.insert(d);
        }
        return days;
    }
    static std::set<int> Days(int from, int to) {
        std::set<int> days;
        for (int d = from; d <= to; ++d)
            days.insert(d);
        return days;
    }

    Canvas canvas;
};

TEST_F(Paint, LayoutOfA100By95ClientArea) {
    const auto &c = C();
    EXPECT_EQ(RECT(c.ClientRect), (RECT{0, 0, 100, 95}));
    EXPECT_EQ(RECT(c.PrevBoxRect), (RECT{1, 74, 21, 94}));
    EXPECT_EQ(RECT(c.NextBoxRect), (RECT{79, 74, 99, 94}));
    EXPECT_EQ(RECT(c.ClientRectTwips), (RECT{0, 0, 1500, 1425}));
    const qmx::CalendarLayout layout = qmx::LayoutOf(c);
    EXPECT_EQ(layout.W, 100);
    EXPECT_EQ(layout.H, 95);
    EXPECT_EQ(layout.CW, 11);
    EXPECT_EQ(layout.F1, 9);
    EXPECT_EQ(layout.F2, 19);
    EXPECT_EQ(layout.F3, 28);
}

TEST_F(Paint, HeightsAreTruncatedDoubleProducts) {
    struct Case {
        int height, f1, f2, f3;
    } cases[] = {{95, 9, 19, 28}, {100, 10, 20, 30}, {250, 25, 50, 75}, {9, 0, 1, 2}, {0, 0, 0, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.height);
        canvas.Resize(300, k.height);
        const auto layout = qmx::LayoutOf(C());
        EXPECT_EQ(layout.F1, k.f1);
        EXPECT_EQ(layout.F2, k.f2);
        EXPECT_EQ(layout.F3, k.f3);
        EXPECT_EQ(layout.CW, 33);
    }
}

TEST_F(Paint, DayCellsOfTheGrid) {
    struct Case {
        int year, month, day;
        RECT cell;
    } cases[] = {
        // January 2000 begins on a Saturday: day 31 sits at position 36, in the sixth row.
        {2000, 1, 1, {77, 28, 88, 37}},
        {2000, 1, 2, {11, 37, 22, 46}},
        {2000, 1, 31, {22, 73, 33, 82}},
        // February 2015 begins on a Sunday and fills rows 0 to 3.
        {2015, 2, 1, {11, 28, 22, 37}},
        {2015, 2, 28, {77, 55, 88, 64}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.year << "/" << k.month << "/" << k.day);
        canvas.ShowMonth(k.year, k.month);
        EXPECT_EQ(qmx::GridPosition(C(), static_cast<int16_t>(k.day)), C().BeginWeek + k.day - 1);
        EXPECT_EQ(Cell(k.day), k.cell);
    }
}

TEST_F(Paint, FullPaintFillsEverythingAndDrawsBothButtons) {
    canvas.UseProgramFonts();
    FullPaint();
    EXPECT_EQ(uint16_t(C().RepaintScope), qmx::kRepaintAll);
    EXPECT_EQ(C().FullRepaintPending, 0);
    EXPECT_EQ(canvas.Count(C().ClientRect, kUntouched), 0);

    EXPECT_EQ(canvas.Picture(0, 73, 21, 94), kReleasedPageBox);
    // The Next button's frame and bevel.
    const auto next = canvas.Picture(78, 73, 99, 94);
    EXPECT_EQ(next[1], kReleasedPageBox[1]);
    EXPECT_EQ(next[2], kReleasedPageBox[2]);
    EXPECT_EQ(next[19], kReleasedPageBox[19]);
    // Without SelectDays and YearVisible no line crosses the client area.
    for (int y : {19, 27, 82})
        EXPECT_LT(canvas.Count(RECT{11, static_cast<int16_t>(y), 89, static_cast<int16_t>(y + 1)},
                               kBlack),
                  40)
            << y;
}

TEST_F(Paint, PageBoxChoosesTheButtons) {
    for (uint8_t box : {0, 1, 2, 3}) {
        SCOPED_TRACE(int{box});
        canvas.image.fill(Canvas::kUntouched);
        C().PageBox = box;
        FullPaint();
        EXPECT_EQ(canvas.At(10, 74) == kBlack, (box & 1) != 0);
        EXPECT_EQ(canvas.At(89, 74) == kBlack, (box & 2) != 0);
    }
}

TEST_F(Paint, GridLinesWithSelectDays) {
    C().SelectDays = -1;
    FullPaint();
    // The upper line on the last row of the weekday band, the lower one under the sixth row;
    // both from x = CW up to, not including, R - CW.
    for (int y : {27, 82}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(canvas.Count(RECT{11, static_cast<int16_t>(y), 89, static_cast<int16_t>(y + 1)},
                               kBlack),
                  78);
        EXPECT_NE(canvas.At(10, y), kBlack);
        EXPECT_NE(canvas.At(89, y), kBlack);
    }
    C().SelectDays = 0;
    canvas.image.fill(Canvas::kUntouched);
    FullPaint();
    EXPECT_EQ(canvas.At(11, 27), kGrey);
    EXPECT_EQ(canvas.At(50, 82), kGrey);
}

TEST_F(Paint, CellsHaveTheirDaysColours) {
    canvas.UseProgramFonts();
    FullPaint();
    const auto layout = qmx::LayoutOf(C());
    // January 1995: day 1 a Sunday and a holiday, 2 its substitute Monday, 3 a plain Tuesday.
    for (int day : {1, 2, 8}) {
        SCOPED_TRACE(day);
        EXPECT_GT(canvas.Count(Cell(day), kRed), 0);
        EXPECT_EQ(canvas.Count(Cell(day), kBlack), 0);
    }
    for (int day : {3, 31}) {
        SCOPED_TRACE(day);
        EXPECT_GT(canvas.Count(Cell(day), kBlack), 0);
        EXPECT_EQ(canvas.Count(Cell(day), kRed), 0);
    }
    // Sunday's weekday label in HolidayColor, Monday's in WeekColor; the month label in MonthColor.
    const RECT sunday{layout.CW, layout.F2, static_cast<int16_t>(2 * layout.CW),
                      static_cast<int16_t>(layout.F2 + layout.F1)};
    const RECT monday{static_cast<int16_t>(2 * layout.CW), layout.F2,
                      static_cast<int16_t>(3 * layout.CW),
                      static_cast<int16_t>(layout.F2 + layout.F1)};
    EXPECT_GT(canvas.Count(sunday, kRed), 0);
    EXPECT_EQ(canvas.Count(sunday, kBlack), 0);
    EXPECT_GT(canvas.Count(monday, kBlack), 0);
    EXPECT_GT(canvas.Count(RECT{0, 0, 100, layout.F2}, kBlack), 0);
    // Positions before day 1 and after the last day stay in the background colour.
    canvas.ShowMonth(1995, 2); // begins on a Wednesday
    canvas.image.fill(Canvas::kUntouched);
    FullPaint();
    const RECT beforeDayOne{layout.CW, layout.F3, static_cast<int16_t>(4 * layout.CW),
                            static_cast<int16_t>(layout.F3 + layout.F1)};
    EXPECT_EQ(canvas.Count(beforeDayOne, kGrey), 33 * 9);
}

TEST_F(Paint, ContentOnlyRepaintLeavesTheButtonsAndMarginsAlone) {
    canvas.UseSmallFonts();
    struct Case {
        uint16_t scope;
        uint8_t fullPending;
        bool background, buttons, content;
    } cases[] = {
        {qmx::kRepaintAll, 0, true, true, true},
        {qmx::kRepaintContent, 0, false, false, true},
        {qmx::kRepaintButtons, 0, false, true, false},
        {0, 0, false, false, false},
        // An erased background makes any paint a full one.
        {qmx::kRepaintContent, 1, true, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.scope);
        canvas.image.fill(Canvas::kUntouched);
        C().RepaintScope = k.scope;
        C().FullRepaintPending = k.fullPending;
        qmx::PaintCalendar(canvas.control, canvas.dc);
        EXPECT_EQ(uint16_t(C().RepaintScope), qmx::kRepaintAll);
        EXPECT_EQ(C().FullRepaintPending, 0);
        EXPECT_EQ(platform::LiveGdiObjects(), 0u);
        const RECT prev = C().PrevBoxRect, next = C().NextBoxRect;
        EXPECT_EQ(canvas.Count(prev, kUntouched) == 0, k.buttons);
        EXPECT_EQ(canvas.Count(next, kUntouched) == 0, k.buttons);
        EXPECT_EQ(canvas.Count(prev, kUntouched) == 400, !k.buttons);
        // The left margin beside the grid belongs to the background only.
        EXPECT_EQ(canvas.At(5, 40) == kGrey, k.background);
        // Title band, weekday band and day cells.
        EXPECT_EQ(canvas.At(50, 2) == kGrey, k.content);
        EXPECT_EQ(canvas.At(12, 20) == kGrey, k.content);
        EXPECT_EQ(UntouchedDays().empty(), k.content);
    }
}

TEST_F(Paint, SelectionWalkedUpwardAndDownward) {
    canvas.UseSmallFonts();
    struct Case {
        int16_t anchor, end;
        std::set<int> highlighted;
    } cases[] = {
        {12, 20, Days(12, 20)},
        {20, 12, Days(12, 20)},
        {7, 7, Days(7, 7)},
        // The walks stop at the month's last and first days.
        {25, 40, Days(25, 31)},
        {5, -3, Days(1, 5)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.anchor << " to " << k.end);
        FullPaint();
        C().SelectAnchor = k.anchor;
        C().SelectEnd = k.end;
        C().SelectDrawnEnd = 0;
        canvas.image.fill(Canvas::kUntouched);
        qmx::RepaintSelection(canvas.control, canvas.dc, 1);
        EXPECT_EQ(HighlightedDays(), k.highlighted);
        // No cell outside the range is touched.
        std::set<int> others = Days(1, 31);
        for (int d : k.highlighted)
            others.erase(d);
        EXPECT_EQ(UntouchedDays(), others);
        EXPECT_EQ(int16_t(C().SelectDrawnEnd), k.end);

        // Hidden again: the range is plain and the drawn end follows the end.
        qmx::RepaintSelection(canvas.control, canvas.dc, 0);
        EXPECT_TRUE(HighlightedDays().empty());
        EXPECT_EQ(int16_t(C().SelectDrawnEnd), int16_t(C().SelectEnd));
        EXPECT_EQ(platform::LiveGdiObjects(), 0u);
    }
}

TEST_F(Paint, MovedSelectionEndRedrawsTheOldRangePlain) {
    canvas.UseSmallFonts();
    FullPaint();
    C().SelectAnchor = 12;
    C().SelectEnd = 20;
    qmx::RepaintSelection(canvas.control, canvas.dc, 1);
    C().SelectEnd = 15;
    qmx::RepaintSelection(canvas.control, canvas.dc, 1);
    EXPECT_EQ(HighlightedDays(), Days(12, 15));
    // Across the anchor: from 12 down to 9.
    C().SelectEnd = 9;
    qmx::RepaintSelection(canvas.control, canvas.dc, 1);
    EXPECT_EQ(HighlightedDays(), Days(9, 12));
}

TEST_F(Paint, ShownSelectionIsPartOfTheContent) {
    C().SelectAnchor = 3;
    C().SelectEnd = 5;
    C().SelectShown = 1;
    FullPaint();
    EXPECT_EQ(HighlightedDays(), Days(3, 5));
    EXPECT_EQ(int16_t(C().SelectDrawnEnd), 5);
}

TEST_F(Paint, CursorCellAndFocusRectangle) {
    canvas.UseProgramFonts();
    FullPaint();
    C().CursorDay = 8; // a Sunday: its number stays red on the highlight
    qmx::RepaintCursor(canvas.control, canvas.dc, 1);
    EXPECT_EQ(HighlightedDays(), std::set<int>{8});
    EXPECT_GT(canvas.Count(Cell(8), kRed), 0);
    const QImage unfocused = canvas.image.copy();

    C().HasFocus = 1;
    qmx::RepaintCursor(canvas.control, canvas.dc, 1);
    const RECT r = Cell(8);
    const COLORREF inverted = kHighlight ^ RGB(255, 255, 255);
    // Alternate frame pixels are inverted, counted from the top right corner.
    EXPECT_EQ(canvas.At(r.right - 1, r.top), inverted);
    EXPECT_EQ(canvas.At(r.right - 2, r.top), kHighlight);
    EXPECT_EQ(canvas.At(r.right - 3, r.top), inverted);
    EXPECT_EQ(canvas.At(r.left, r.bottom - 1),
              (r.right - 1 - r.left + r.bottom - 1 - r.top) % 2 == 0 ? inverted : kHighlight);
    EXPECT_EQ(canvas.At(r.left + 1, r.top + 1), kHighlight); // inside the frame
    // Nothing outside the cell changed.
    QImage focused = canvas.image.copy();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            focused.setPixel(x, y, unfocused.pixel(x, y));
    EXPECT_EQ(focused, unfocused);

    // A second call removes the rectangle.
    qmx::DrawCursorFocus(canvas.control, canvas.dc);
    EXPECT_EQ(canvas.image, unfocused);
    qmx::DrawCursorFocus(canvas.control, canvas.dc);
    EXPECT_NE(canvas.image, unfocused);
    // Repainting the cell plain removes it too.
    qmx::RepaintCursor(canvas.control, canvas.dc, 0);
    EXPECT_TRUE(HighlightedDays().empty());
    EXPECT_EQ(canvas.Count(r, inverted), 0);
    EXPECT_EQ(platform::LiveGdiObjects(), 0u);
}

// The day's own colour stays on the highlight where it can be read (3:1 or
// more); black or blue on the classic navy (1.3:1, 1.9:1) gives way to the
// highlighted text's white.
TEST_F(Paint, IllegibleDayColoursOnTheHighlightGiveWayToTheHighlightedText) {
    canvas.UseProgramFonts();
    const COLORREF white = RGB(255, 255, 255), blue = RGB(0, 0, 255), yellow = RGB(255, 255, 0);
    struct Case {
        const char *What;
        int Day;
        COLORREF DayColor, Drawn, NotDrawn;
    } cases[] = {
        {"black on navy", 3, kBlack, white, kBlack},
        {"blue on navy", 3, blue, white, blue},
        {"yellow on navy", 3, yellow, yellow, white},
        {"a Sunday's red on navy", 8, kBlack, kRed, white},
    };
    ASSERT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), white);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.What);
        C().DayColor = k.DayColor;
        C().CursorDay = static_cast<int16_t>(k.Day);
        FullPaint();
        qmx::RepaintCursor(canvas.control, canvas.dc, 1);
        EXPECT_GT(canvas.Count(Cell(k.Day), k.Drawn), 0);
        EXPECT_EQ(canvas.Count(Cell(k.Day), k.NotDrawn), 0);
        // Off the highlight the day keeps its own colour.
        qmx::RepaintCursor(canvas.control, canvas.dc, 0);
        EXPECT_GT(canvas.Count(Cell(k.Day), k.Day == 8 ? kRed : k.DayColor), 0);
    }
}

// Off the highlight, a day's colour too faint on a dark background is drawn
// in a lighter variant of its hue, and black in the window text's colour; on
// a light background (the classic grey here) every colour stays as chosen.
TEST_F(Paint, FaintDayColoursOnADarkBackgroundAreDrawnLighter) {
    canvas.UseProgramFonts();
    const COLORREF dark = RGB(30, 30, 30), text = RGB(235, 235, 235);
    const COLORREF blue = RGB(0, 0, 255), magenta = RGB(255, 0, 255), yellow = RGB(255, 255, 0);
    const int colors[] = {COLOR_WINDOWTEXT};
    const COLORREF values[] = {text};
    SetSysColors(1, colors, values);
    struct Case {
        const char *What;
        COLORREF Back, DayColor, Drawn;
    } cases[] = {
        {"blue on dark grey", dark, blue, RGB(79, 79, 255)},
        {"black on dark grey", dark, kBlack, text},
        {"red on dark grey", dark, kRed, kRed},
        {"magenta on dark grey", dark, magenta, magenta},
        {"blue on the classic grey", kGrey, blue, blue},
        {"yellow on the classic grey", kGrey, yellow, yellow},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.What);
        C().BackColor = k.Back;
        C().DayColor = k.DayColor;
        C().HolidayColor = k.DayColor; // the Sunday's weekday label too
        C().CursorDay = 31;
        FullPaint();
        EXPECT_GT(canvas.Count(Cell(3), k.Drawn), 0);
        const RECT sunday{static_cast<int16_t>(qmx::LayoutOf(C()).CW), 0,
                          static_cast<int16_t>(2 * qmx::LayoutOf(C()).CW),
                          static_cast<int16_t>(qmx::LayoutOf(C()).F3)};
        EXPECT_GT(canvas.Count(sunday, k.Drawn), 0);
        if (k.Drawn != k.DayColor) {
            EXPECT_EQ(canvas.Count(Cell(3), k.DayColor), 0);
            EXPECT_GE(qmx::ContrastRatio(k.Drawn, k.Back), qmx::kLegibleContrast);
        }
    }
    platform::ResetSysColors();
}

TEST(ContrastRatio, OfTheColoursAtStake) {
    struct Case {
        COLORREF A, B;
        double Ratio;
    } cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 21.0}, {RGB(9, 9, 9), RGB(9, 9, 9), 1.0},
        {RGB(0, 0, 0), RGB(0, 0, 128), 1.31},     {RGB(0, 0, 255), RGB(0, 0, 128), 1.86},
        {RGB(255, 0, 0), RGB(0, 0, 128), 4.00},   {RGB(255, 255, 255), RGB(0, 0, 128), 16.0},
    };
    for (const Case &k : cases) {
        EXPECT_NEAR(qmx::ContrastRatio(k.A, k.B), k.Ratio, 0.01) << k.A << " " << k.B;
        EXPECT_DOUBLE_EQ(qmx::ContrastRatio(k.A, k.B), qmx::ContrastRatio(k.B, k.A));
    }
}

TEST_F(Paint, CursorOutsideTheMonthShownDrawsNothing) {
    struct Case {
        int16_t year, month, day;
    } cases[] = {
        {1995, 13, 1}, {1995, 200, 40}, {1995, -1, 1}, {1995, 1, 0}, {1995, 1, 32},
        {1995, 1, -5}, {1995, 2, 1},    {1996, 1, 1},  {0, 0, 0},    {32767, 32767, 32767},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.year << "/" << k.month << "/" << k.day);
        C().CursorYear = k.year;
        C().CursorMonth = k.month;
        C().CursorDay = k.day;
        C().HasFocus = 1;
        FullPaint();
        qmx::RepaintCursor(canvas.control, canvas.dc, 1);
        EXPECT_TRUE(HighlightedDays().empty());
        const QImage painted = canvas.image.copy();
        qmx::DrawCursorFocus(canvas.control, canvas.dc);
        qmx::RepaintCursor(canvas.control, canvas.dc, 0);
        EXPECT_EQ(canvas.image, painted);
    }
}

TEST_F(Paint, DaysOutsideTheMonthHaveNoCell) {
    C().PageBox = 0; // the buttons reach into the grid's last row at this size
    FullPaint();
    const QImage painted = canvas.image.copy();
    for (int16_t day : {0, -1, 32, 100, -32768, 32767})
        for (int16_t highlighted : {0, 1})
            qmx::PaintDay(canvas.control, canvas.dc, day, highlighted);
    EXPECT_EQ(canvas.image, painted);
    // A month without days draws no cell at all.
    for (int16_t days : {0, -5}) {
        C().MDays = days;
        canvas.image.fill(Canvas::kUntouched);
        FullPaint();
        EXPECT_EQ(canvas.Count(RECT{11, 28, 88, 82}, kBlack), 0);
    }
}

TEST_F(Paint, YearAndItsUnderline) {
    canvas.UseSmallFonts();
    C().YearVisible = -1;
    FullPaint();
    const auto layout = qmx::LayoutOf(C());
    EXPECT_EQ(canvas.Count(RECT{0, layout.F2, 100, static_cast<int16_t>(layout.F2 + 1)}, kBlack),
              89 - 11);
    EXPECT_GT(canvas.Count(RECT{layout.CW, 0, 100, layout.F2}, kBlack), 0);

    C().YearVisible = 0;
    canvas.image.fill(Canvas::kUntouched);
    FullPaint();
    EXPECT_EQ(canvas.Count(RECT{0, layout.F2, 100, static_cast<int16_t>(layout.F2 + 1)}, kBlack),
              0);
}

TEST_F(Paint, EmptyMonthLabelEntryLeavesTheTitleBandBlank) {
    canvas.UseProgramFonts();
    canvas.SetText(Canvas::Text::MonthLabel, "a,b,c,d,e,f,g,h,i,j,k,l");
    FullPaint();
    const RECT title{0, 0, 100, qmx::LayoutOf(C()).F2};
    EXPECT_GT(canvas.Count(title, kBlack), 0);

    canvas.SetText(Canvas::Text::MonthLabel, ",b,c,d,e,f,g,h,i,j,k,l");
    FullPaint();
    EXPECT_EQ(canvas.Count(title, kGrey), 100 * title.bottom);
    // An empty weekday entry leaves its label blank, the others drawn.
    canvas.SetText(Canvas::Text::WeekLabel, "日,,火,水,木,金,土");
    FullPaint();
    const auto layout = qmx::LayoutOf(C());
    EXPECT_EQ(canvas.Count(RECT{static_cast<int16_t>(2 * layout.CW), layout.F2,
                                static_cast<int16_t>(3 * layout.CW),
                                static_cast<int16_t>(layout.F2 + layout.F1)},
                           kGrey),
              layout.CW * layout.F1);
}

TEST_F(Paint, LabelsLongerThanABufferAreDrawn) {
    canvas.UseProgramFonts();
    const std::string longLabel = std::string(400, 'M') + ",b,c,d,e,f,g,h,i,j,k,l";
    canvas.SetText(Canvas::Text::MonthLabel, longLabel.c_str());
    FullPaint();
    EXPECT_GT(canvas.Count(RECT{0, 0, 100, qmx::LayoutOf(C()).F2}, kBlack), 0);
}

TEST_F(Paint, LabelEntries) {
    struct Case {
        const char *list;
        int n;
        const char *entry;
    } cases[] = {
        {"a,b,c", 1, "a"}, {"a,b,c", 2, "b"}, {"a,b,c", 3, "c"},        {"a,b,c", 4, ""},
        {"a,,c", 2, ""},   {",x", 1, ""},     {"abc", 0, ""},           {"abc", -1, ""},
        {nullptr, 1, ""},  {"", 1, ""},       {"１月,２月", 2, "２月"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(qmx::LabelEntry(k.list, k.n), k.entry)
            << (k.list ? k.list : "null") << " " << k.n;
}

TEST_F(Paint, ResolveColor) {
    EXPECT_EQ(ResolveColor(0x00C0C0C0), RGB(192, 192, 192));
    EXPECT_EQ(ResolveColor(0x12345678), 0x00345678u);
    EXPECT_EQ(ResolveColor(0x80000000u | COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(ResolveColor(0x80000000u | COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
    // A system colour as BackColor is looked up when drawn.
    C().BackColor = 0x80000000u | COLOR_WINDOW;
    FullPaint();
    EXPECT_EQ(canvas.At(5, 40), GetSysColor(COLOR_WINDOW));
}

TEST_F(Paint, LayoutRectsAtOtherResolutions) {
    qmx::SetLayoutRects(C(), RECT{0, 0, 300, 250}, 120, 120);
    EXPECT_EQ(RECT(C().ClientRectTwips), (RECT{0, 0, 3600, 3000}));
    EXPECT_EQ(RECT(C().PrevBoxRect), (RECT{1, 229, 21, 249}));
    EXPECT_EQ(RECT(C().NextBoxRect), (RECT{279, 229, 299, 249}));
    // A resolution the context cannot tell is taken as the platform's.
    qmx::SetLayoutRects(C(), RECT{0, 0, 100, 95}, 0, 0);
    EXPECT_EQ(RECT(C().ClientRectTwips), (RECT{0, 0, 1500, 1425}));
}

} // namespace

namespace {

TEST_F(Paint, ComputeLayoutFromTheControlsWindow) {
    HWND window = platform::ControlWindow(canvas.control);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MoveWindow(window, 0, 0, 100, 95, FALSE));
    C().ClientRect = RECT{};
    qmx::ComputeLayout(canvas.control, window);
    EXPECT_EQ(RECT(C().ClientRect), (RECT{0, 0, 100, 95}));
    EXPECT_EQ(RECT(C().PrevBoxRect), (RECT{1, 74, 21, 94}));
    EXPECT_EQ(RECT(C().NextBoxRect), (RECT{79, 74, 99, 94}));
    EXPECT_EQ(RECT(C().ClientRectTwips), (RECT{0, 0, 1500, 1425}));
    EXPECT_EQ(platform::LiveDeviceContexts(), 1u); // the canvas's own
}

} // namespace

namespace {

// The height in pixels of what is drawn in one colour inside a rectangle.
int InkHeight(const Canvas &canvas, RECT r, COLORREF color) {
    int top = -1, bottom = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (canvas.At(x, y) == color) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// A control whose font names are empty draws with the stock System font,
// which is never drawn below its design size: the month label, the weekday
// labels and the day numbers are legible under the twips mapping (they came
// out one or two pixels high, scaled down as twips).
TEST_F(Paint, EmptyFontNamesDrawTheSystemFontAtItsDesignSize) {
    constexpr COLORREF kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0), kMaroon = RGB(128, 0, 0);
    canvas.Resize(300, 250); // no font names: the canvas leaves them empty
    C().MonthColor = kBlue;
    C().WeekColor = kGreen;
    C().DayColor = kMaroon;
    C().CursorDay = 0; // no highlighted cell over the numbers
    FullPaint();
    const qmx::CalendarLayout layout = qmx::LayoutOf(C());
    const RECT title{0, 0, 300, layout.F2};
    const RECT weekdays{0, layout.F2, 300, static_cast<int16_t>(layout.F2 + layout.F1)};
    const RECT days{0, layout.F3, 300, 250};
    // A 16-pixel cell holds glyphs of at least ten pixels (IPA Gothic's digits
    // are eleven, its kanji thirteen).
    EXPECT_GE(InkHeight(canvas, title, kBlue), 10);
    EXPECT_GE(InkHeight(canvas, weekdays, kGreen), 10);
    const RECT day10 = Cell(10); // a Tuesday in January 1995
    EXPECT_GE(InkHeight(canvas, day10, kMaroon), 9);
    EXPECT_GT(canvas.Count(days, kMaroon), 100);
}

} // namespace
