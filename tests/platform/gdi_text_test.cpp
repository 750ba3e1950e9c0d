// DrawText: placement by the format flags, clipping, background modes, and
// font heights in the twips mapping.
#include <QRect>

#include "tests/platform/gdi_fixture.h"

namespace {

class GdiText : public GdiImage {
protected:
    void SetUp() override {
        Reset(120, 60);
        font =
            CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    void TearDown() override {
        SelectObject(dc, oldFont);
        DeleteObject(font);
        GdiImage::TearDown();
    }

    // Bounding box of the pixels in the text colour.
    QRect Ink(COLORREF colour = RGB(0, 0, 0)) const {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(x, y) == colour)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    bool OnlyKnownColours() const {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(x, y) != kGrey && At(x, y) != RGB(0, 0, 0) && At(x, y) != RGB(255, 255, 255))
                    return false;
        return true;
    }

    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
};

TEST_F(GdiText, SingleLineCentredBothWays) {
    RECT r{10, 10, 90, 50};
    DrawText(dc, "日", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const QRect ink = Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 50, 2);
    EXPECT_NEAR(ink.center().y(), 30, 2);
    EXPECT_TRUE(OnlyKnownColours()) << "text is not antialiased";
}

struct Placement {
    const char *name;
    UINT format;
    int left, right, top, bottom; // expected ink edges, −1 = not checked
};

TEST_F(GdiText, AlignmentFlagsPlaceTheLine) {
    const Placement cases[] = {
        {"left top", DT_SINGLELINE | DT_LEFT | DT_TOP, 10, -1, 10, -1},
        {"right", DT_SINGLELINE | DT_RIGHT, -1, 89, -1, -1},
        {"bottom", DT_SINGLELINE | DT_BOTTOM, -1, -1, -1, 49},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        image.fill(qRgb(192, 192, 192));
        RECT r{10, 10, 90, 50};
        DrawText(dc, "日", -1, &r, c.format);
        const QRect ink = Ink();
        ASSERT_FALSE(ink.isEmpty());
        // A full-width glyph has a few pixels of side bearing.
        if (c.left >= 0) {
            EXPECT_NEAR(ink.left(), c.left, 4);
        }
        if (c.right >= 0) {
            EXPECT_NEAR(ink.right(), c.right, 4);
        }
        if (c.top >= 0) {
            EXPECT_NEAR(ink.top(), c.top, 3);
        }
        if (c.bottom >= 0) {
            EXPECT_NEAR(ink.bottom(), c.bottom, 4);
        }
    }
}

TEST_F(GdiText, TextIsClippedToTheRectangleUnlessNoClip) {
    RECT r{20, 20, 40, 30};
    DrawText(dc, "カレンダー・コントロール", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const QRect ink = Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(20, 20, 20, 10).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width();
    image.fill(qRgb(192, 192, 192));
    DrawText(dc, "カレンダー・コントロール", -1, &r,
             DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
    EXPECT_GT(Ink().width(), 60);
}

TEST_F(GdiText, OpaqueModeFillsBehindTheText) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    RECT r{0, 0, 120, 60};
    DrawText(dc, "ab", -1, &r, DT_SINGLELINE | DT_LEFT | DT_TOP);
    EXPECT_EQ(At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(At(100, 40), kGrey) << "only the text's own box";
    image.fill(qRgb(192, 192, 192));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "ab", -1, &r, DT_SINGLELINE | DT_LEFT | DT_TOP);
    EXPECT_EQ(Ink(RGB(255, 255, 255)), QRect());
}

TEST_F(GdiText, CalcRectMeasuresWithoutDrawing) {
    RECT r{5, 5, 6, 6};
    const int height = DrawText(dc, "日付", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_TRUE(Changed().empty());
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_GE(height, 16);
    EXPECT_NEAR(r.right - r.left, 32, 2) << "two full-width characters of a 16-pixel face";
    RECT two{0, 0, 1, 1};
    EXPECT_EQ(DrawText(dc, "a\nb", -1, &two, DT_CALCRECT), 2 * height);
}

TEST_F(GdiText, CountLimitsTheBytesDrawn) {
    RECT r{0, 0, 120, 60};
    DrawText(dc, "日日日日", 3, &r, DT_SINGLELINE | DT_LEFT);
    EXPECT_LT(Ink().width(), 18);
}

// A negative height of −20 × n twips is a character height of n points:
// 12 points in the twips mapping draw as a 16-pixel font does in pixels.
TEST_F(GdiText, NegativeHeightInTwipsIsTheCharacterHeight) {
    RECT r{0, 0, 120, 30};
    DrawText(dc, "１２月", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const QImage pixels = image.copy();
    image.fill(qRgb(192, 192, 192));

    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 1440, 1440);
    SetViewportExt(dc, 96, 96);
    HFONT twips =
        CreateFont(-240, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    HGDIOBJ old = SelectObject(dc, twips);
    RECT t{0, 0, 1800, 450};
    DrawText(dc, "１２月", -1, &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SelectObject(dc, old);
    DeleteObject(twips);
    SetMapMode(dc, MM_TEXT);
    EXPECT_EQ(image, pixels);
}

TEST_F(GdiText, StylesChangeThePicture) {
    RECT r{0, 0, 120, 30};
    DrawText(dc, "Ab", -1, &r, DT_SINGLELINE);
    const QImage plain = image.copy();
    for (auto make :
         {+[] { return CreateFont(-16, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "ＭＳ ゴシック"); },
          +[] { return CreateFont(-16, 0, 0, 0, 400, 0, 1, 0, 0, 0, 0, 0, 0, "ＭＳ ゴシック"); },
          +[] { return CreateFont(-16, 0, 0, 0, 400, 0, 0, 1, 0, 0, 0, 0, 0, "ＭＳ ゴシック"); },
          +[] { return CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "ＭＳ 明朝"); }}) {
        image.fill(qRgb(192, 192, 192));
        HFONT f = make();
        HGDIOBJ old = SelectObject(dc, f);
        DrawText(dc, "Ab", -1, &r, DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(f);
        EXPECT_NE(image, plain);
    }
}

TEST_F(GdiText, MetricsAreInLogicalUnits) {
    TEXTMETRIC pixels{}, twips{};
    ASSERT_TRUE(GetTextMetrics(dc, &pixels));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 1440, 1440);
    SetViewportExt(dc, 96, 96);
    HFONT twelvePoints =
        CreateFont(-240, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    HGDIOBJ old = SelectObject(dc, twelvePoints);
    ASSERT_TRUE(GetTextMetrics(dc, &twips));
    SelectObject(dc, old);
    DeleteObject(twelvePoints);
    SetMapMode(dc, MM_TEXT);
    EXPECT_EQ(twips.tmHeight, pixels.tmHeight * 15);
    EXPECT_EQ(pixels.tmHeight - pixels.tmInternalLeading, 16);
    EXPECT_EQ(pixels.tmCharSet, SHIFTJIS_CHARSET);
}

} // namespace
