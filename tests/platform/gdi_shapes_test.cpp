// Pixel rules of lines, rectangles, polygons and the focus rectangle.
#include <utility>
#include <vector>

#include "tests/platform/gdi_fixture.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// Pins down which pixels each shape call touches, by drawing on the grey image and comparing the
// changed pixels or a character picture with an expected list. Lines leave out their end point,
// and rectangles their right and bottom edges. Inverting modes serve to show pixels drawn twice,
// since a second inversion brings the grey back. The last tests cover the clip and the mapping
// from logical units to pixels that shapes go through.
class GdiShapes : public GdiImage {};

struct LineCase {
    const char *name;
    POINT from, to;
    Pixels pixels; // in row order
};

// A line steps along its longer axis and rounds the other coordinate. From (0,0) to (5,2) the
// exact y at x = 1 to 4 is 0.4, 0.8, 1.2 and 1.6, which gives 0, 1, 1 and 2. In the half cases y
// is 0.5 at x = 1 and becomes 0, drawn in either direction.
TEST_F(GdiShapes, LinesDrawTheirStartButNotTheirEnd) {
    const LineCase cases[] = {
        {"horizontal", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"leftward", {6, 3}, {2, 3}, {{3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {"vertical", {1, 1}, {1, 4}, {{1, 1}, {1, 2}, {1, 3}}},
        {"shallow", {0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        // An exact half goes to the smaller coordinate, whichever way drawn.
        {"half forward", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"half backward", {4, 2}, {0, 0}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"steep half", {0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"diagonal tie is x-major", {3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}}},
        {"single point", {5, 5}, {5, 5}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Changed() looks at the whole image, so the line of the previous case has to be wiped
        // first.
        image.fill(qRgb(192, 192, 192));
        MoveTo(dc, c.from.x, c.from.y);
        LineTo(dc, c.to.x, c.to.y);
        EXPECT_EQ(Changed(), c.pixels);
    }
}

// At x = 10 the line has gone 7 of its 13 steps, so y is 40 − 7 × 6 / 13 = 36.77, which rounds to
// 37.
TEST_F(GdiShapes, LineMinorCoordinateRoundsToNearest) {
    MoveTo(dc, 17, 40);
    LineTo(dc, 4, 34);
    // From (17, 90) to (4, 84) the pixel at x = 10 is (10, 87): here 50 higher.
    EXPECT_EQ(At(10, 37), RGB(0, 0, 0));
    EXPECT_EQ(At(10, 36), kGrey);
    EXPECT_EQ(At(10, 38), kGrey);
    EXPECT_EQ(At(4, 34), kGrey) << "end point";
    EXPECT_EQ(At(17, 40), RGB(0, 0, 0)) << "start point";
}

TEST_F(GdiShapes, PolylineDrawsEachJointOnceAndNotTheLastPoint) {
    SetROP2(dc, R2_NOT); // a pixel drawn twice would come back grey
    const POINT pts[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
    Polyline(dc, pts, 4);
    Pixels expected;
    for (int x = 2; x <= 6; ++x)
        expected.emplace_back(x, 2);
    // The corner (6,2) belongs to the first run and (6,5) to the last, so the vertical part adds
    // only the two pixels between them.
    expected.emplace_back(6, 3);
    expected.emplace_back(6, 4);
    for (int x = 3; x <= 6; ++x)
        expected.emplace_back(x, 5);
    EXPECT_EQ(Changed(), expected);
    // Inverting 192 gives 255 − 192 = 63 in each channel. The first point is drawn, while the last
    // one, (2,5), is missing from the list.
    EXPECT_EQ(At(2, 2), RGB(63, 63, 63));
}

TEST_F(GdiShapes, FillRectLeavesOutRightAndBottomEdges) {
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    const RECT r{2, 3, 5, 5};
    FillRect(dc, &r, brush);
    EXPECT_EQ(Changed(), (Pixels{{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}));
    // One has no width and the other has its left edge right of its right edge; neither may paint.
    const RECT empty{5, 5, 5, 9}, inverted{9, 9, 8, 10};
    image.fill(qRgb(192, 192, 192));
    FillRect(dc, &empty, brush);
    FillRect(dc, &inverted, brush);
    EXPECT_TRUE(Changed().empty());
    DeleteObject(brush);
}

TEST_F(GdiShapes, RectangleFramesInsideAndFillsTheInterior) {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(dc, white);
    // With the right and bottom edges left out, the frame covers columns 1 to 5 and rows 1 to 4.
    Rectangle(dc, 1, 1, 6, 5);
    EXPECT_EQ(Picture(0, 0, 6, 5), (std::vector<std::string>{
                                       ".......",
                                       ".#####.",
                                       ".#WWW#.",
                                       ".#WWW#.",
                                       ".#####.",
                                       ".......",
                                   }));
    // Without a pen the fill is one pixel smaller on the right and bottom.
    image.fill(qRgb(192, 192, 192));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 1, 1, 6, 5);
    EXPECT_EQ(Picture(0, 0, 6, 5), (std::vector<std::string>{
                                       ".......",
                                       ".WWWW..",
                                       ".WWWW..",
                                       ".WWWW..",
                                       ".......",
                                       ".......",
                                   }));
    // A null brush leaves the interior alone.
    image.fill(qRgb(192, 192, 192));
    SelectObject(dc, oldPen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 1, 1, 4, 4);
    EXPECT_EQ(Picture(1, 1, 3, 3), (std::vector<std::string>{"###", "#.#", "###"}));
    SelectObject(dc, oldBrush);
    DeleteObject(white);
}

TEST_F(GdiShapes, PolygonFillCutsEdgesAtWholeScanLines) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    // The slanted edge crosses y = 1 at x = 1.5: filled up to ceil(1.5) = 2.
    const POINT tri[] = {{0, 0}, {3, 0}, {0, 2}};
    Polygon(dc, tri, 3);
    // Row 0 runs from 0 up to but not including 3. Row 2 holds only the lowest vertex and gets no
    // pixel.
    EXPECT_EQ(Changed(), (Pixels{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}));
}

// On the line y = 22 the edges cross at about x = 10.7, 13.1, 26.9 and 29.3. Filling runs from the
// first to the second and from the third to the fourth, so x = 20 stays grey.
TEST_F(GdiShapes, PolygonFillsAlternately) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    const POINT star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    Polygon(dc, star, 5);
    EXPECT_EQ(At(20, 22), kGrey) << "the pentagon in the middle is crossed twice";
    EXPECT_EQ(At(20, 6), RGB(0, 0, 0)) << "top point";
    EXPECT_EQ(At(4, 15), RGB(0, 0, 0)) << "left point";
    EXPECT_EQ(At(20, 38), kGrey) << "the bottom scan line is not filled";
}

TEST_F(GdiShapes, PolygonOutlineClosesBackToTheFirstVertex) {
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    const POINT sq[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    // Polygon adds the edge from the last vertex to the first by itself; here that is the left
    // column.
    Polygon(dc, sq, 4);
    EXPECT_EQ(Picture(1, 1, 4, 4), (std::vector<std::string>{"####", "#..#", "#..#", "####"}));
}

// The page-box button of the original, released, drawn step by step.
TEST_F(GdiShapes, PageButtonMatchesTheOriginalPixelForPixel) {
    // Just large enough for the compared region, columns 0 to 21 and rows 73 to 94, which shows
    // one pixel of background around the button.
    Reset(22, 96);
    // The button covers columns 1 to 20 and rows 74 to 93; m is 84, the height of the arrow's tip.
    const int l = 1, t = 74, r = 21, b = 94, m = t + (b - t) / 2;
    HBRUSH face = CreateSolidBrush(kGrey);
    HPEN black = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, face), oldPen = SelectObject(dc, black);
    Rectangle(dc, l, t, r, b);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(face);
    DeleteObject(black);
    // Each call puts the old pen back before deleting its own, because a selected pen would not be
    // deleted and would show up in the live count.
    auto polyline = [&](COLORREF c, std::vector<POINT> pts) {
        HPEN pen = CreatePen(PS_SOLID, 0, c);
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, pts.data(), static_cast<int>(pts.size()));
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    // White goes from (19,75) left to (2,75) and down towards (2,92), where the end point is left
    // out.
    polyline(RGB(255, 255, 255), {{r - 2, t + 1}, {l + 1, t + 1}, {l + 1, b - 2}});
    // Drawn after the white, so the shared corner (19,75) ends up dark grey. This line also stops
    // short of (2,92), so that corner keeps the face colour.
    polyline(RGB(128, 128, 128), {{r - 2, t + 1}, {r - 2, b - 2}, {l + 1, b - 2}});
    const POINT arrow[] = {{l + 3, m}, {r - 4, t + 3}, {r - 4, b - 4}};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    black = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    oldBrush = SelectObject(dc, grey);
    oldPen = SelectObject(dc, black);
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(grey);
    DeleteObject(black);
    HPEN white = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    oldPen = SelectObject(dc, white);
    // Runs over the arrow's closing edge, from (17,90) to (4,84), and turns it white. The end
    // point is not drawn, so the tip at (4,84) stays black.
    MoveTo(dc, arrow[2].x, arrow[2].y);
    LineTo(dc, arrow[0].x, arrow[0].y);
    SelectObject(dc, oldPen);
    DeleteObject(white);

    EXPECT_EQ(Picture(0, 73, 21, 94), testsupport::kReleasedPageBox);
}

TEST_F(GdiShapes, FocusRectInvertsAlternatePixelsAndASecondCallRestores) {
    const RECT r{2, 2, 8, 6};
    const QImage before = image.copy();
    DrawFocusRect(dc, &r);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool frame =
                (y == 2 || y == 5) ? (x >= 2 && x <= 7) : (y > 2 && y < 5 && (x == 2 || x == 7));
            // The pattern counts from the top right pixel (7,2), which is inverted. Its neighbours
            // (6,2) and (7,3) have an odd sum and stay grey, while (2,5) has 5 + 3 = 8 and is
            // inverted.
            const bool inverted = frame && ((7 - x) + (y - 2)) % 2 == 0;
            EXPECT_EQ(At(x, y), inverted ? RGB(63, 63, 63) : kGrey) << x << "," << y;
        }
    DrawFocusRect(dc, &r);
    EXPECT_EQ(image, before);
    // A one-row rectangle inverts its row once, not twice.
    const RECT row{2, 8, 6, 9};
    DrawFocusRect(dc, &row);
    // The top and bottom rows of the frame are both y = 8 here. Inverting this pixel for each of
    // them would bring it back to 192.
    EXPECT_EQ(At(5, 8), RGB(63, 63, 63));
    DrawFocusRect(dc, &row);
    EXPECT_EQ(image, before);
}

TEST_F(GdiShapes, DottedPenAlternatesAndShowsGapsOnlyWhenOpaque) {
    HPEN dot = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, dot);
    SetBkColor(dc, RGB(255, 255, 255));
    MoveTo(dc, 0, 0);
    LineTo(dc, 12, 0);
    // A new context is opaque, so the gaps take the background colour without a call to SetBkMode.
    // The dots run three pixels on and three off.
    EXPECT_EQ(Picture(0, 0, 11, 0), (std::vector<std::string>{"###WWW###WWW"}));
    SetBkMode(dc, TRANSPARENT);
    MoveTo(dc, 0, 1);
    LineTo(dc, 12, 1);
    EXPECT_EQ(Picture(0, 1, 11, 1), (std::vector<std::string>{"###...###..."}));
    SelectObject(dc, old);
    DeleteObject(dot);
}

TEST_F(GdiShapes, DrawingStaysInsideTheClip) {
    platform::SetImageDCClip(dc, RECT{2, 2, 5, 5});
    const RECT all{0, 0, 64, 48};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    MoveTo(dc, 0, 10);
    LineTo(dc, 60, 10);
    const RECT focus{0, 0, 10, 10};
    DrawFocusRect(dc, &focus);
    for (auto [x, y] : Changed()) {
        EXPECT_GE(x, 2);
        EXPECT_LT(x, 5);
        EXPECT_GE(y, 2);
        EXPECT_LT(y, 5);
    }
    // The fill alone gives the 3 × 3 pixels of the clip. The line at y = 10 and the focus frame in
    // rows and columns 0 and 9 lie outside it.
    EXPECT_EQ(Changed().size(), 9u);
}

TEST_F(GdiShapes, TwipsMappingRoundsToNearestPixel) {
    // The mode has to be set before the extents, which the pixel mapping ignores. 1440 units over
    // 96 pixels make 15 units a pixel.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 1440, 1440);
    SetViewportExt(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    POINT p[] = {{7, 7}, {8, 8}, {1440, 200}, {-8, -7}};
    // 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives 1, and 200 / 15 is 13.3 and gives 13.
    // Negative values mirror this: −8 gives −1 and −7 gives 0.
    LPtoDP(dc, p, 4);
    EXPECT_EQ(std::vector<int>({p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y}),
              std::vector<int>({0, 0, 1, 1, 96, 13, -1, 0}));
    // Shapes follow the mapping: 30 twips are 2 pixels.
    const RECT r{15, 15, 45, 45};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(Changed(), (Pixels{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    POINT back[] = {{96, 13}};
    DPtoLP(dc, back, 1);
    EXPECT_EQ(back[0].x, 1440);
    // 13 × 15 = 195: the way back cannot recover the 200 that was rounded to pixel 13.
    EXPECT_EQ(back[0].y, 195);
    // Back in the pixel mapping the extents are one to one again.
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_ANISOTROPIC);
    POINT q[] = {{1440, 200}};
    LPtoDP(dc, q, 1);
    EXPECT_EQ(q[0].x, 1440);
    EXPECT_EQ(q[0].y, 200);
}

TEST_F(GdiShapes, ExtentsCannotChangeInThePixelMapping) {
    SetWindowExt(dc, 1440, 1440);
    SetViewportExt(dc, 96, 96);
    POINT p[] = {{30, 30}};
    LPtoDP(dc, p, 1);
    // Had the extents been taken, 30 would have become 2.
    EXPECT_EQ(p[0].x, 30);
    SetMapMode(dc, MM_ANISOTROPIC);
    EXPECT_EQ(SetWindowExt(dc, 0, 5), 0u) << "a zero extent is refused";
}

} // namespace
