// The drawing primitives: the page-box button pixel for pixel, the twips
// mapping, the fonts made from a control's properties, and the context left
// as it was found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/drawing.h"
#include "paint_canvas.h"

namespace {

using paint_canvas::Canvas;
using testsupport::kReleasedPageBox;

class Drawing : public ::testing::Test {
protected:
    // The background equals the button face colour used in most tests, and differs from the white,
    // black and red they draw with, so pixels can be counted by colour.
    void SetUp() override { canvas.image.fill(qRgb(192, 192, 192)); }
    // A test that creates a font must deselect and delete it before it ends, or this check fails.
    void TearDown() override { EXPECT_EQ(platform::LiveGdiObjects(), 0u); }
    Canvas canvas;
};

// The bevel colours swapped and the arrow one pixel right and down.
const std::vector<std::string> kPressed = {
    "......................", ".####################.", ".#oooooooooooooooooW#.",
    ".#o................W#.", ".#o................W#.", ".#o...............#W#.",
    ".#o.............###W#.", ".#o...........##oo#W#.", ".#o.........##oooo#W#.",
    ".#o.......##oooooo#W#.", ".#o.....##oooooooo#W#.", ".#o...##oooooooooo#W#.",
    ".#o..#Wooooooooooo#W#.", ".#o....WWooooooooo#W#.", ".#o......WWooooooo#W#.",
    ".#o........WWooooo#W#.", ".#o..........WWooo#W#.", ".#o............WWo#W#.",
    ".#o..............WWW#.", ".#.WWWWWWWWWWWWWWWWW#.", ".####################.",
    "......................",
};

TEST_F(Drawing, PageButtonReleasedAndPressed) {
    // The picture takes in one pixel more than the button on each side: columns 0 to 21 and rows
    // 73 to 94, both ends included, give the 22 by 22 characters of the expected pictures. Row r
    // of a picture is y = 73 + r.
    const RECT button{1, 74, 21, 94};
    qmx::DrawPageButton(canvas.dc, button, qmx::PageArrow::Left, false, RGB(192, 192, 192));
    EXPECT_EQ(canvas.Picture(0, 73, 21, 94), kReleasedPageBox);
    EXPECT_EQ(platform::LiveGdiObjects(), 0u);

    // The pressed state is drawn straight over the released one with no fill between, so the
    // button must repaint its whole square or parts of the old arrow would remain.
    qmx::DrawPageButton(canvas.dc, button, qmx::PageArrow::Left, true, RGB(192, 192, 192));
    EXPECT_EQ(canvas.Picture(0, 73, 21, 94), kPressed);
    EXPECT_EQ(platform::LiveGdiObjects(), 0u);

    // Released again: what navigation does when the mouse lets go.
    qmx::DrawPageButton(canvas.dc, button, qmx::PageArrow::Left, false, RGB(192, 192, 192));
    EXPECT_EQ(canvas.Picture(0, 73, 21, 94), kReleasedPageBox);
}

TEST_F(Drawing, NextButtonIsThePrevButtonMirrored) {
    // The right arrow's points mirror the left one's within the square.
    qmx::DrawPageButton(canvas.dc, RECT{79, 74, 99, 94}, qmx::PageArrow::Right, false,
                        RGB(192, 192, 192));
    // The picture starts one pixel left of and above this button too, so its rows line up with
    // those of the left button.
    const auto next = canvas.Picture(78, 73, 99, 94);
    // The frame and bevel are the same; the arrow's tip is at the right, at (95, 84).
    EXPECT_EQ(next[1], kReleasedPageBox[1]);
    // Only rows clear of the arrow can be compared directly. The arrow's left points are at y 77
    // and 90, which are rows 4 and 17 of the picture.
    EXPECT_EQ(next[2], kReleasedPageBox[2]);
    EXPECT_EQ(next[19], kReleasedPageBox[19]);
    // With l = 79 and t = 74 the tip lies at (l + 16, t + 10).
    EXPECT_EQ(canvas.At(95, 84), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(82, 77), RGB(0, 0, 0));       // P1 (l + 3, t + 3)
    EXPECT_EQ(canvas.At(82, 90), RGB(255, 255, 255)); // P2 (l + 3, b - 4) starts the lit edge
    EXPECT_EQ(canvas.At(90, 84), RGB(128, 128, 128)); // inside the arrow
}

// Only the face follows the colour argument. The two white pixels lie just inside the bevel at
// opposite corners, (l + 2, t + 2) and (r - 3, b - 3), while the arrow's inside stays grey.
TEST_F(Drawing, PageButtonFaceColour) {
    qmx::DrawPageButton(canvas.dc, RECT{1, 74, 21, 94}, qmx::PageArrow::Left, false,
                        RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(3, 76), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(18, 91), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(10, 84), RGB(128, 128, 128));
}

// An inch is 1440 twips and 96 pixels, so a pixel is 15 twips and the result is rounded to the
// nearest: 7 gives 0, 8 gives 1, 1440 gives 96 and 200 gives 13.
TEST_F(Drawing, TwipsMapping) {
    qmx::SetTwipsMapping(canvas.dc);
    EXPECT_EQ(GetMapMode(canvas.dc), MM_ANISOTROPIC);
    POINT points[] = {{7, 7}, {8, 8}, {1440, 200}};
    ASSERT_TRUE(LPtoDP(canvas.dc, points, 3));
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[1].x, 1);
    EXPECT_EQ(points[2].x, 96);
    EXPECT_EQ(points[2].y, 13);
    // The mapping stays on the context until it is changed, so the test puts pixel units back
    // itself.
    SetMapMode(canvas.dc, MM_TEXT);
}

TEST_F(Drawing, PrimitivesLeaveTheContextAsFound) {
    HDC dc = canvas.dc;
    // The objects are noted before any drawing; a primitive that selects its own pen, brush or
    // font must put these very handles back.
    const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    const HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    const HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    // None of the primitives below is asked to draw in this colour, so a text colour left behind
    // by one cannot match by chance.
    SetTextColor(dc, RGB(1, 2, 3));
    // Both modes are needed: a primitive that set one fixed mode at its end, instead of the one it
    // found, would still pass with the other.
    for (int mode : {OPAQUE, TRANSPARENT}) {
        SetBkMode(dc, mode);
        qmx::FillSolid(dc, RECT{0, 0, 10, 10}, RGB(255, 0, 0));
        qmx::DrawLine(dc, POINT{0, 20}, POINT{10, 20}, PS_SOLID, 0, RGB(0, 0, 255));
        qmx::DrawLabel(dc, "12", -1, RECT{20, 0, 60, 20}, qmx::kLabelFormat, RGB(255, 0, 0));
        qmx::DrawPageButton(dc, RECT{1, 74, 21, 94}, qmx::PageArrow::Right, true,
                            RGB(192, 192, 192));
        EXPECT_EQ(GetBkMode(dc), mode);
        EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
        EXPECT_EQ(platform::LiveGdiObjects(), 0u);
    }
}

TEST_F(Drawing, FillAndLineLeaveOutTheirLastEdge) {
    qmx::FillSolid(canvas.dc, RECT{2, 2, 5, 4}, RGB(255, 255, 255));
    // The right and bottom edges are left out: x 2 to 4 and y 2 to 3 make 3 * 2 = 6 pixels.
    EXPECT_EQ(canvas.Count(RECT{0, 0, 10, 10}, RGB(255, 255, 255)), 6);
    qmx::DrawLine(canvas.dc, POINT{0, 20}, POINT{10, 20}, PS_SOLID, 0, RGB(0, 0, 0));
    // The counted strip is 20 pixels long, twice the line, so an end point drawn at x = 10 would
    // make the count 11.
    EXPECT_EQ(canvas.Count(RECT{0, 20, 20, 21}, RGB(0, 0, 0)), 10);
    EXPECT_EQ(canvas.At(10, 20), RGB(192, 192, 192));
}

// The font and the label rectangle are both in twips here, so the mapping must be set before the
// drawing; the counts are in pixels.
TEST_F(Drawing, LabelIsClippedToItsRectangleAndHonoursItsLength) {
    canvas.UseProgramFonts();
    HFONT font = qmx::CreateDayFont(canvas.control);
    ASSERT_NE(font, nullptr);
    qmx::SetTwipsMapping(canvas.dc);
    HGDIOBJ previous = SelectObject(canvas.dc, font);
    // Each call starts from a fresh background and returns a copy, so two results can be compared
    // as whole images without traces of the earlier text.
    auto draw = [&](const char *text, int16_t length, COLORREF color) {
        canvas.image.fill(qRgb(192, 192, 192));
        // (10, 10, 20, 20) in pixels.
        qmx::DrawLabel(canvas.dc, text, length, RECT{150, 150, 300, 300}, qmx::kLabelFormat, color);
        return canvas.image.copy();
    };
    draw("88888888", -1, RGB(0, 0, 0));
    // Some text must have been drawn, or the comparison of counts below would hold with zero on
    // both sides.
    EXPECT_GT(canvas.Count(RECT{10, 10, 20, 20}, RGB(0, 0, 0)), 0);
    EXPECT_EQ(canvas.Count(RECT{0, 0, 100, 95}, RGB(0, 0, 0)),
              canvas.Count(RECT{10, 10, 20, 20}, RGB(0, 0, 0)));
    // "8X" with length 1 draws the 8 alone.
    EXPECT_EQ(draw("8X", 1, RGB(255, 255, 255)), draw("8", -1, RGB(255, 255, 255)));
    // This shows that the X is visible within the rectangle. Without it, the equality above could
    // come from clipping rather than from the length.
    EXPECT_NE(draw("8X", 2, RGB(255, 255, 255)), draw("8", -1, RGB(255, 255, 255)));
    // The font has to leave the context before it is deleted, since a selected object must not be
    // deleted.
    SelectObject(canvas.dc, previous);
    DeleteObject(font);
    SetMapMode(canvas.dc, MM_TEXT);
}

// The first fields are what goes into the control's properties, the last two what the font must
// have. The height is -20 times the size, as a point is 20 twips: 12 gives -240 and 9 gives -180.
struct FontCase {
    const char *name;
    int16_t size, bold, italic, underline, strikethru;
    uint8_t charSet;
    LONG height, weight;
};

TEST_F(Drawing, FontsFromTheControlsProperties) {
    // The values go beyond 0 and 1 on purpose: -1 is a true Boolean whose low byte is 0xFF, and
    // 0x0100 is nonzero with a low byte of 0.
    const FontCase cases[] = {
        {"ＭＳ 明朝", 12, 0, 0, 0, 0, SHIFTJIS_CHARSET, -240, FW_NORMAL},
        {"ＭＳ ゴシック", 9, 1, -1, 1, 0x0100, ANSI_CHARSET, -180, FW_BOLD},
        {"Times New Roman", 0, 0, 0, -1, -1, DEFAULT_CHARSET, 0, FW_NORMAL},
    };
    using I = qmx::CalendarInstance;
    using T = Canvas::Text;
    // The record is packed: each element's fields are written by name.
    struct Element {
        // Each element pairs the function that makes its font with the text slot and the setter
        // for its own fields, so one loop covers month, week and day. The lambdas capture nothing
        // and can therefore be plain function pointers.
        HFONT (*make)(ControlHandle);
        T name;
        void (*set)(I &, const FontCase &);
    };
    const Element elements[] = {
        {&qmx::CreateMonthFont, T::MonthFontName,
         [](I &c, const FontCase &f) {
             c.MonthFontSize = f.size, c.MonthFontBold = f.bold, c.MonthFontItalic = f.italic;
             c.MonthFontUnderline = f.underline, c.MonthFontStrikethru = f.strikethru,
             c.MonthFontCharSet = f.charSet;
         }},
        {&qmx::CreateWeekFont, T::WeekFontName,
         [](I &c, const FontCase &f) {
             c.WeekFontSize = f.size, c.WeekFontBold = f.bold, c.WeekFontItalic = f.italic;
             c.WeekFontUnderline = f.underline, c.WeekFontStrikethru = f.strikethru,
             c.WeekFontCharSet = f.charSet;
         }},
        {&qmx::CreateDayFont, T::DayFontName,
         [](I &c, const FontCase &f) {
             c.DayFontSize = f.size, c.DayFontBold = f.bold, c.DayFontItalic = f.italic;
             c.DayFontUnderline = f.underline, c.DayFontStrikethru = f.strikethru,
             c.DayFontCharSet = f.charSet;
         }},
    };
    // The first check in the loop relies on the element's name still being unset, so the elements
    // must not share a name.
    for (const Element &e : elements) {
        // No name, no font.
        EXPECT_EQ(e.make(canvas.control), nullptr);
        for (const FontCase &f : cases) {
            SCOPED_TRACE(f.name);
            canvas.SetText(e.name, f.name);
            e.set(canvas.Instance(), f);
            HFONT font = e.make(canvas.control);
            ASSERT_NE(font, nullptr);
            LOGFONT lf{};
            ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
            EXPECT_EQ(lf.lfHeight, f.height);
            EXPECT_EQ(lf.lfWidth, 0);
            EXPECT_EQ(lf.lfWeight, f.weight);
            EXPECT_EQ(lf.lfItalic, static_cast<BYTE>(f.italic & 0xFF));
            EXPECT_EQ(lf.lfUnderline, static_cast<BYTE>(f.underline & 0xFF));
            // Only the low byte reaches the font: -1 gives 255, while 0x0100 gives 0 and so no
            // strikeout.
            EXPECT_EQ(lf.lfStrikeOut, static_cast<BYTE>(f.strikethru & 0xFF));
            EXPECT_EQ(lf.lfCharSet, f.charSet);
            EXPECT_EQ(lf.lfPitchAndFamily, 0);
            EXPECT_STREQ(lf.lfFaceName, f.name);
            DeleteObject(font);
        }
        // A name that was set and then emptied must again give no font, the same as one never set.
        canvas.SetText(e.name, "");
        EXPECT_EQ(e.make(canvas.control), nullptr);
    }
}

TEST_F(Drawing, TwelvePointDayFontIsTwelvePointsHighInTwips) {
    canvas.UseProgramFonts();
    canvas.Instance().DayFontSize = 12;
    HFONT font = qmx::CreateDayFont(canvas.control);
    ASSERT_NE(font, nullptr);
    qmx::SetTwipsMapping(canvas.dc);
    HGDIOBJ previous = SelectObject(canvas.dc, font);
    TEXTMETRIC tm{};
    // The metrics come back in twips because the mapping is set. A negative font height excludes
    // internal leading, so that is subtracted before the comparison, and the tolerance of 15 twips
    // is one pixel.
    ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
    // 12 points at 96 pixels per inch are 16 pixels of character height, 240 twips.
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 240, 15);
    SelectObject(canvas.dc, previous);
    DeleteObject(font);
    SetMapMode(canvas.dc, MM_TEXT);
}

} // namespace
