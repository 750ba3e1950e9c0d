// DrawText: placement by the format flags, clipping, background modes, and
// font heights in the twips mapping.
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

#include "platform/gdi/gdi_text_layout.h"
#include "tests/platform/gdi_fixture.h"

namespace {

// Checks text output by looking at the ink it leaves: where it sits, how it is clipped, and how
// fonts, styles and mappings change it. SetUp selects a 16-pixel font and a transparent
// background, so in most tests only glyph pixels differ from the grey. Line breaking is compared
// with a slow reference that measures through the same context, and drawn strings with the output
// of QPainter. Tests that change the font or the mapping mostly put them back before comparing or
// leaving.
class GdiText : public GdiImage {
protected:
    void SetUp() override {
        // Takes the place of the base SetUp, which is not called, and makes a larger image for
        // text.
        Reset(120, 60);
        font =
            CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    void TearDown() override {
        // The font can be deleted only after it is deselected, and the base TearDown has to come
        // last because it expects no live object.
        SelectObject(dc, oldFont);
        DeleteObject(font);
        GdiImage::TearDown();
    }

    // Bounding box of the pixels in the text colour.
    QRect Ink(COLORREF colour = RGB(0, 0, 0)) const {
        // Uniting with a null rectangle gives the other one, so the box starts at the first pixel
        // found. Without any match it stays null and compares equal to QRect().
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(x, y) == colour)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // Smoothed glyph edges would be blends of text and background, so a shade other than grey,
    // black or white means antialiasing.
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
    // The box runs from 10 to 90 and from 10 to 50, so its centre is (50, 30). The tolerance
    // allows for the glyph's uneven margins.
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
    // Right and bottom edges are exclusive, so text against 90 and 50 has its last pixels near 89
    // and 49.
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
    // Twelve full-width characters of 16 pixels make 192, far more than the 20-pixel box, so
    // centred text would spill over on both sides.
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
    // This point lies inside the rectangle passed in but beyond the text, so the fill follows the
    // text's extent and not the rectangle.
    EXPECT_EQ(At(100, 40), kGrey) << "only the text's own box";
    image.fill(qRgb(192, 192, 192));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "ab", -1, &r, DT_SINGLELINE | DT_LEFT | DT_TOP);
    EXPECT_EQ(Ink(RGB(255, 255, 255)), QRect());
}

TEST_F(GdiText, CalcRectMeasuresWithoutDrawing) {
    // Starts at one pixel by one, so the size checked below can only come from the measuring call.
    RECT r{5, 5, 6, 6};
    const int height = DrawText(dc, "日付", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_TRUE(Changed().empty());
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_GE(height, 16);
    EXPECT_NEAR(r.right - r.left, 32, 2) << "two full-width characters of a 16-pixel face";
    RECT two{0, 0, 1, 1};
    // Without DT_SINGLELINE the newline starts a second line, and the result is the height of
    // both.
    EXPECT_EQ(DrawText(dc, "a\nb", -1, &two, DT_CALCRECT), 2 * height);
}

TEST_F(GdiText, CountLimitsTheBytesDrawn) {
    RECT r{0, 0, 120, 60};
    // Three bytes are exactly one of these characters in UTF-8. One is 16 pixels wide and stays
    // below 18, while two would take 32.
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
    // At 15 twips a pixel this is the same 120 × 30 box, and the height −240 is the same −16, so
    // both pictures have to match exactly.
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
    // Each font differs from the others in one property: bold weight, underline, strike-out or
    // face. The plus sign turns each lambda into a plain function pointer, which gives the list a
    // single element type.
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
    // Measured while the twips mapping and its font are both in force, because the results are in
    // the units of the current mapping.
    ASSERT_TRUE(GetTextMetrics(dc, &twips));
    SelectObject(dc, old);
    DeleteObject(twelvePoints);
    SetMapMode(dc, MM_TEXT);
    EXPECT_EQ(twips.tmHeight, pixels.tmHeight * 15);
    // A negative height asks for the character height, which is the cell height without the
    // internal leading.
    EXPECT_EQ(pixels.tmHeight - pixels.tmInternalLeading, 16);
    EXPECT_EQ(pixels.tmCharSet, SHIFTJIS_CHARSET);
}

// The same values of a logical font give the same text whatever handle they
// come in and whatever was drawn before; the mapping is part of the font.
TEST_F(GdiText, MeasuresFollowTheFontsValuesNotItsHandle) {
    // Makes a new font for each call, so equal results for equal arguments cannot depend on the
    // handle. The old font is put back first, as a selected font could not be deleted.
    const auto measure = [&](int height, int weight, const char *face) {
        HFONT f = CreateFont(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size{};
        GetTextExtentPoint(dc, "日付 Ab", -1, &size);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        DeleteObject(f); // the next font may take this one's memory
        return std::vector<int>{size.cx, size.cy, tm.tmHeight, tm.tmAscent, tm.tmAveCharWidth};
    };
    const auto small = measure(-12, 400, "ＭＳ ゴシック");
    const auto large = measure(-24, 700, "ＭＳ 明朝");
    // A positive height asks for the cell height, a negative one for the character height.
    const auto cell = measure(24, 400, "ＭＳ 明朝");
    EXPECT_NE(small, large);
    EXPECT_NE(large, cell);
    EXPECT_EQ(measure(-24, 700, "ＭＳ 明朝"), large);
    EXPECT_EQ(measure(-12, 400, "ＭＳ ゴシック"), small);
    EXPECT_EQ(measure(24, 400, "ＭＳ 明朝"), cell);
    // More fonts than are kept at once, then the first ones again.
    for (int height = -8; height > -108; --height)
        measure(height, 400, "ＭＳ ゴシック");
    // The loop measured 100 heights, from −8 to −107, between the first results and these.
    EXPECT_EQ(measure(-12, 400, "ＭＳ ゴシック"), small);
    EXPECT_EQ(measure(-24, 700, "ＭＳ 明朝"), large);

    // One handle under two scales: the device font doubles, the logical
    // measures stay.
    TEXTMETRIC one{}, two{};
    ASSERT_TRUE(GetTextMetrics(dc, &one));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 1, 1);
    SetViewportExt(dc, 2, 2);
    // Under the doubled scale this box covers the whole 120 × 60 image.
    RECT r{0, 0, 60, 30};
    DrawText(dc, "日", -1, &r, DT_SINGLELINE);
    ASSERT_TRUE(GetTextMetrics(dc, &two));
    SetMapMode(dc, MM_TEXT);
    EXPECT_GE(Ink().height(), 2 * 12) << "drawn with the doubled font";
    // One unit of tolerance, since metrics of the doubled font are scaled back and rounded.
    EXPECT_NEAR(two.tmHeight, one.tmHeight, 1);
}

// The line-breaking rule, one character at a time, with the extents the
// context reports: a line grows until it is wider than the box, then breaks
// at its last space (not a leading one) or before the character just added.
std::vector<std::string> ReferenceWrap(HDC dc, const QString &p, int width) {
    // A line exactly as wide as the box still fits; only a greater width breaks it. Measuring uses
    // the font selected in dc, so the caller has to select the one under test.
    const auto wide = [&](const QString &s) {
        SIZE size{};
        const QByteArray bytes = s.toUtf8();
        GetTextExtentPoint(dc, bytes.constData(), static_cast<int>(bytes.size()), &size);
        return size.cx > width;
    };
    std::vector<std::string> lines;
    QString current;
    for (QChar c : p) {
        current += c;
        // A single character is kept even when it is too wide, so a box of width 0 gives one
        // character a line and no empty lines.
        if (wide(current) && current.size() > 1) {
            const qsizetype space = current.lastIndexOf(u' ');
            // With 8-pixel characters and width 80, "the quick b" is 88 wide. Its last space is at
            // 9, so "the quick" is stored and "b" carried on. A space at 0 does not count, so the
            // cut then falls before the last character.
            const qsizetype cut = space > 0 ? space : current.size() - 1;
            lines.push_back(current.left(cut).toStdString());
            // Skips the breaking space only. Other spaces before it stay at the end of the stored
            // line.
            current = current.mid(space > 0 ? cut + 1 : cut);
        }
    }
    // The rest is stored even if empty, so an empty paragraph still gives one line.
    lines.push_back(current.toStdString());
    return lines;
}

// One text with its format flags and box width in pixels, and the lines it has to break into.
struct WrapCase {
    const char *name;
    const char *text;
    UINT format;
    int width;
    std::vector<std::string> lines;
};

// ＭＳ ゴシック at 16 pixels: full-width characters 16 pixels wide, the others 8.
TEST_F(GdiText, WordBreakLines) {
    const UINT wrap = DT_WORDBREAK;
    // Width 50 holds three full-width characters, 48 pixels. In 72 pixels "明日 会議" fits exactly at
    // 32 + 8 + 32; the next space makes it too wide and is itself the break. With tabs expanded,
    // "cd" starts at column 8, and the break drops one of the six spaces before it.
    const WrapCase cases[] = {
        {"Japanese without spaces",
         "今日は朝から雨が降った",
         wrap,
         50,
         {"今日は", "朝から", "雨が降", "った"}},
        {"at spaces", "the quick brown fox", wrap, 80, {"the quick", "brown fox"}},
        {"a word wider than the box",
         "a verylongword b",
         wrap,
         40,
         {"a", "veryl", "ongwo", "rd b"}},
        {"the space that breaks is dropped, others kept",
         "ab  cd   ef",
         wrap,
         40,
         {"ab ", "cd  ", "ef"}},
        {"a leading space is not a break", " abcdefgh", wrap, 40, {" abcd", "efgh"}},
        {"spaces and Japanese",
         "明日 会議 10:00 会議室Ａ",
         wrap,
         72,
         {"明日 会議", "10:00", "会議室Ａ"}},
        {"each paragraph on its own",
         "一行目\r\n二行目は長い\rx",
         wrap,
         50,
         {"一行目", "二行目", "は長い", "x"}},
        {"tabs expanded first", "ab\tcd\te", wrap | DT_EXPANDTABS, 72, {"ab     ", "cd      e"}},
        {"prefixes stripped first", "&File &&Save all", wrap, 80, {"File &Save", "all"}},
        {"no prefix processing", "&File &&Save", wrap | DT_NOPREFIX, 48, {"&File", "&&Save"}},
        {"a box narrower than one character", "日本語", wrap, 0, {"日", "本", "語"}},
        {"single line does not wrap",
         "the quick brown fox",
         wrap | DT_SINGLELINE,
         40,
         {"the quick brown fox"}},
        {"no word break keeps the line", "the quick brown fox", 0, 40, {"the quick brown fox"}},
        {"empty text", "", wrap, 40, {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::DrawTextLines(dc, c.text, -1, c.format, c.width), c.lines);
    }
}

// Paragraphs of every kind of character the rule meets, at many widths, in
// the pixel font and in a proportional one, against the rule itself.
TEST_F(GdiText, WordBreakFollowsTheRuleForAnyText) {
    // None of these holds a line break, because ReferenceWrap handles one paragraph and does not
    // split at line ends.
    const char *const paragraphs[] = {
        "朝、雨。午後から晴れて、夕方に散歩をした。会議 10:00",
        "The quick brown fox jumps over the lazy dog; officially fine.",
        "a  b   c    d     e",
        "  leading and trailing  ",
        "ＡＢＣ abc ｱｲｳ　全角　空白",
        "tab\tinside\tkept",
        "שלום עולם and more",
        "i WWWWWWWW l MMMMMMMM",
        "x",
    };
    HFONT proportional =
        CreateFont(-15, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Liberation Sans");
    for (HFONT f : {font, proportional}) {
        HGDIOBJ old = SelectObject(dc, f);
        for (const char *p : paragraphs)
            for (int width : {0, 1, 7, 8, 15, 16, 17, 31, 33, 50, 64, 99, 150, 400}) {
                // Both the paragraph and the width are named, since the loops below one font give
                // over a hundred combinations.
                SCOPED_TRACE(std::string(p) + " in " + std::to_string(width));
                // Prefixes are left alone and tabs are not expanded, so both sides break the same
                // characters.
                EXPECT_EQ(platform::DrawTextLines(dc, p, -1, DT_WORDBREAK | DT_NOPREFIX, width),
                          ReferenceWrap(dc, QString::fromUtf8(p), width));
            }
        SelectObject(dc, old);
    }
    DeleteObject(proportional);
}

// A font to create and the mapping to use it in; height is in twips when twips is true, otherwise
// in pixels.
struct FontCase {
    const char *name;
    int height, weight;
    BYTE italic, underline, strikeOut;
    const char *face;
    bool twips;
};

// Strings drawn once, then again (from what the first drawing kept), give
// the pixels QPainter::drawText gives with the same font at the same baseline.
TEST_F(GdiText, DrawnTextIsQPaintersTextPixelForPixel) {
    const FontCase fonts[] = {
        {"gothic", -16, 400, 0, 0, 0, "ＭＳ ゴシック", false},
        {"mincho bold", -13, 700, 0, 0, 0, "ＭＳ 明朝", false},
        {"italic underlined", -20, 400, 1, 1, 0, "ＭＳ ゴシック", false},
        {"struck out, by cell height", 18, 400, 0, 0, 1, "ＭＳ 明朝", false},
        {"proportional", -15, 400, 0, 1, 0, "Liberation Sans", false},
        {"twelve points in twips", -240, 400, 0, 0, 0, "ＭＳ ゴシック", true},
        {"system", 0, 0, 0, 0, 0, "System", true},
    };
    const char *const texts[] = {"5",
                                 "31",
                                 "5 May",
                                 "1995年5月3日",
                                 "日 月 火 水 木 金 土",
                                 "Ｍｏｎ ｱｲｳ office",
                                 "日本",
                                 "trailing ",
                                 " leading",
                                 "全角　",
                                 "tab\there",
                                 "שלום"};
    // This replaces the context and so deselects the fixture's font. TearDown can still select
    // oldFont into the new context and delete the font.
    Reset(200, 40);
    // Same size and pixel format as the drawn image, so the two can be compared as whole images.
    QImage expected(image.size(), image.format());
    for (const auto &f : fonts) {
        SCOPED_TRACE(f.name);
        if (f.twips) {
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExt(dc, 1440, 1440);
            SetViewportExt(dc, 96, 96);
        }
        HFONT made = CreateFont(f.height, 0, 0, 0, f.weight, f.italic, f.underline, f.strikeOut,
                                SHIFTJIS_CHARSET, 0, 0, 0, 0, f.face);
        HGDIOBJ old = SelectObject(dc, made);
        SetTextColor(dc, RGB(0, 0, 128));
        SetBkColor(dc, RGB(255, 255, 255));
        // Taken after the mapping and the font are set, as it is the font the context draws with
        // under both.
        const QFont font = platform::DrawingFont(dc);
        const QFontMetrics fm(font);
        for (const char *t : texts)
            // First drawn and measured, then drawn again from what was kept,
            // behind an opaque box as wide as the text.
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(std::string(t) + (pass ? " again, opaque" : ""));
                const QString text = QString::fromUtf8(t);
                SetBkMode(dc, pass ? OPAQUE : TRANSPARENT);
                image.fill(qRgb(192, 192, 192));
                if (f.twips)
                    TextOut(dc, 45, 30, t, -1); // (3, 2) in pixels
                else
                    TextOut(dc, 3, 2, t, -1);
                SIZE size{};
                GetTextExtentPoint(dc, t, -1, &size);
                // The extent comes back in logical units, so in twips it is 15 times the advance
                // in pixels.
                EXPECT_EQ(size.cx, fm.horizontalAdvance(text) * (f.twips ? 15 : 1));
                expected.fill(qRgb(192, 192, 192));
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing, false);
                // Smoothing is turned off because the context draws text without it.
                painter.setRenderHint(QPainter::TextAntialiasing, false);
                if (pass)
                    painter.fillRect(
                        QRect(3, 2, fm.horizontalAdvance(text), fm.ascent() + fm.descent()),
                        Qt::white);
                painter.setFont(font);
                painter.setPen(QColor(0, 0, 128));
                // TextOut places the top of the text at the given point, while QPainter takes the
                // baseline, so the ascent is added to y.
                painter.drawText(QPoint(3, 2 + fm.ascent()), text);
                painter.end();
                EXPECT_EQ(image, expected);
            }
        SelectObject(dc, old);
        DeleteObject(made);
        // The next font may be given in pixels, and it would come out 15 times too small if the
        // twips mapping stayed on.
        SetMapMode(dc, MM_TEXT);
    }
}

} // namespace
