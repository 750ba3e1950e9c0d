// Text: DrawText with its format flags, TextOut, extents and metrics. Glyphs
// are drawn by QPainter without antialiasing; layout is worked out here in
// device pixels so that centring and clipping follow the original.
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <cstring>

#include "base/utf8.h"
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/gdi_text_layout.h"

namespace {

using platform::DcState;
using platform::TextFont;

// Qt needs a QGuiApplication for fonts and text painting. The cast gives null both when there is
// no application and when it is a plain QCoreApplication, and the callers then fail early.
bool CanDrawText() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The count is in UTF-8 bytes, not characters; a negative one means the text is zero-terminated.
QString Decode(const char *text, int count) {
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    return QString::fromUtf8(text, count);
}

// Both corners are mapped, then put in order, since a mapping may flip an axis. Right and bottom
// are exclusive: device edges 10 and 30 give a width of 20.
QRect DeviceRect(const DcState &s, const RECT &r) {
    int l = platform::MapX(s, r.left), t = platform::MapY(s, r.top);
    int rr = platform::MapX(s, r.right), b = platform::MapY(s, r.bottom);
    if (l > rr)
        std::swap(l, rr);
    if (t > b)
        std::swap(t, b);
    return QRect(l, t, rr - l, b - t);
}

// Has to run before the glyphs are drawn, or it would cover them. In any mode but OPAQUE the image
// is left as it is.
void FillOpaque(QPainter &painter, const DcState &s, const QRect &box) {
    if (s.bkMode == OPAQUE)
        painter.fillRect(box, platform::ToQColor(s.bkColour));
}

void PreparePainter(QPainter &painter, const DcState &s, const QFont &font, const QRect &clip) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setClipRect(clip);
    painter.setFont(font);
    painter.setPen(platform::ToQColor(s.textColour));
}

// QPainter::drawText lays the string out again at every call; a string
// shaped before (runs, from TextFont::Glyphs) is drawn from its glyphs.
void DrawLine(QPainter &painter, const QList<QGlyphRun> *runs, QPoint baseline,
              const QString &text) {
    // Without shaped runs the painter shapes the string itself, from the same baseline origin.
    if (runs == nullptr) {
        painter.drawText(baseline, text);
        return;
    }
    for (const QGlyphRun &run : *runs)
        painter.drawGlyphRun(baseline, run);
}

} // namespace

// Positions are worked out in device pixels and turned back into logical units only for the
// results. The return value is the height of all lines, also when clipping leaves nothing to draw.
int DrawText(HDC dc, const char *text, int count, RECT *rect, UINT format) {
    if (!platform::IsLiveDC(dc) || text == nullptr || rect == nullptr || !CanDrawText())
        return 0;
    const DcState &s = dc->state;
    const TextFont &font = platform::SelectedTextFont(s);
    const QFontMetrics &fm = font.Metrics();
    const QRect box = DeviceRect(s, *rect);
    const auto lines = platform::LayoutLines(Decode(text, count), format, fm, box.width());
    const int lineHeight = font.Height();
    const int textHeight = lineHeight * static_cast<int>(lines.size());

    // Measuring moves only the right and bottom edges of the caller's rectangle, and returns
    // before anything is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto &l : lines)
            widest = std::max(widest, font.Width(l.text));
        // Wrapped text may narrow the rectangle but not widen it: in a box 100 wide, a widest line
        // of 80 pulls the right edge in, while one of 120 leaves it. Unwrapped or single-line text
        // sets the edge either way.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || widest < box.width())
            rect->right = static_cast<int16_t>(rect->left + platform::UnscaleX(s, widest));
        rect->bottom = static_cast<int16_t>(rect->top + platform::UnscaleY(s, textHeight));
        return platform::UnscaleY(s, textHeight);
    }

    int top = box.top();
    // Vertical alignment applies to single-line text alone. A 16-pixel line centred in a 40-pixel
    // box starts 12 pixels down. QRect's bottom() is the last row inside, hence the + 1.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = box.top() + (box.height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = box.bottom() + 1 - lineHeight;
    }
    // DT_NOCLIP lifts only the limit of the text's own box; the context's clip still holds.
    const QRect clip = (format & DT_NOCLIP) ? s.clip : s.clip.intersected(box);
    if (clip.isEmpty())
        return platform::UnscaleY(s, textHeight);

    QPainter painter(dc->image);
    PreparePainter(painter, s, font.Font(), clip);
    for (const auto &l : lines) {
        const QList<QGlyphRun> *runs = font.Glyphs(l.text);
        const int width = font.Width(l.text);
        int x = box.left();
        // A line wider than the box gets a negative offset and sticks out on both sides: 80 in a
        // box of 50 starts 15 pixels left of it.
        if (format & DT_CENTER)
            x = box.left() + (box.width() - width) / 2;
        else if (format & DT_RIGHT)
            x = box.left() + box.width() - width;
        // The background covers only the line's own width, not the rest of the box.
        FillOpaque(painter, s, QRect(x, top, width, lineHeight));
        DrawLine(painter, runs, QPoint(x, top + font.Ascent()), l.text);
        if (l.mnemonic >= 0) {
            // The mnemonic is an index into the line. The advances of the text before it and of
            // the text including it give the two ends of a one-pixel underline, just under the
            // baseline.
            const int from = x + fm.horizontalAdvance(l.text.left(l.mnemonic));
            const int to = x + fm.horizontalAdvance(l.text.left(l.mnemonic + 1));
            painter.fillRect(QRect(from, top + font.Ascent() + 1, to - from, 1),
                             platform::ToQColor(s.textColour));
        }
        top += lineHeight;
    }
    return platform::UnscaleY(s, textHeight);
}

BOOL TextOut(HDC dc, int x, int y, const char *text, int count) {
    if (!platform::IsLiveDC(dc) || text == nullptr || !CanDrawText())
        return FALSE;
    const DcState &s = dc->state;
    const TextFont &font = platform::SelectedTextFont(s);
    const QString t = Decode(text, count);
    // The mapped point is the top left of the text cell; the baseline lies the font's ascent below
    // it.
    const int dx = platform::MapX(s, x), dy = platform::MapY(s, y);
    // Nothing is visible, which still counts as success.
    if (s.clip.isEmpty())
        return TRUE;
    const QList<QGlyphRun> *runs = font.Glyphs(t);
    QPainter painter(dc->image);
    PreparePainter(painter, s, font.Font(), s.clip);
    FillOpaque(painter, s, QRect(dx, dy, font.Width(t), font.Height()));
    DrawLine(painter, runs, QPoint(dx, dy + font.Ascent()), t);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, const char *text, int count, SIZE *size) {
    if (!platform::IsLiveDC(dc) || text == nullptr || size == nullptr || !CanDrawText())
        return FALSE;
    const DcState &s = dc->state;
    const TextFont &font = platform::SelectedTextFont(s);
    size->cx = static_cast<int16_t>(platform::UnscaleX(s, font.Width(Decode(text, count))));
    // The height is that of one line, whatever the text holds, as no line layout is done here.
    size->cy = static_cast<int16_t>(platform::UnscaleY(s, font.Height()));
    return TRUE;
}

DWORD GetTextExtent(HDC dc, const char *text, int count) {
    SIZE size{};
    if (!GetTextExtentPoint(dc, text, count, &size))
        return 0;
    // Width goes in the low word and height in the high one: 50 by 16 gives 0x00100032. A failed
    // call gives 0.
    return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC *tm) {
    if (!platform::IsLiveDC(dc) || tm == nullptr || !CanDrawText())
        return FALSE;
    const DcState &s = dc->state;
    const TextFont &realised = platform::SelectedTextFont(s);
    const QFont &font = realised.Font();
    const QFontMetrics &fm = realised.Metrics();
    const LOGFONT &lf = s.font->font;
    // Metrics are in device pixels; these turn them into logical units at the context's current
    // mapping.
    auto y = [&](int v) { return static_cast<int16_t>(platform::UnscaleY(s, v)); };
    auto x = [&](int v) { return static_cast<int16_t>(platform::UnscaleX(s, v)); };
    *tm = TEXTMETRIC{};
    tm->tmAscent = y(realised.Ascent());
    tm->tmDescent = y(realised.Descent());
    tm->tmHeight = y(realised.Height());
    // The part of the cell beyond the em: a 16-pixel cell with a 14-pixel em gives 2. It is held
    // at zero for a font whose cell is smaller than its em.
    tm->tmInternalLeading = y(std::max(0, realised.Height() - font.pixelSize()));
    tm->tmExternalLeading = y(std::max(0, fm.leading()));
    tm->tmAveCharWidth = x(fm.averageCharWidth());
    tm->tmMaxCharWidth = x(fm.maxWidth());
    // A weight of 0 means the default, and is reported as the normal weight RealizeFont draws it
    // with.
    tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFC;
    tm->tmDefaultChar = 0x81;
    tm->tmBreakChar = 0x20;
    // QFontInfo describes the font Qt really matched, so the pitch can differ from the one asked
    // for.
    const bool fixed = QFontInfo(font).fixedPitch();
    // The low bit set means variable pitch, and the high four bits come from the logical font: a
    // variable font with 0x20 there gives 0x25.
    tm->tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 4 | (lf.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = lf.lfCharSet;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = platform::kPixelsPerInch;
    return TRUE;
}

int GetTextFace(HDC dc, int bytes, char *face) {
    if (!platform::IsLiveDC(dc) || face == nullptr || bytes <= 0)
        return 0;
    // This is the name the font was created with, not the installed family it is drawn with.
    const char *name = dc->state.font->font.lfFaceName;
    // One byte is held back for the terminator and the cut falls between characters, so a buffer
    // of 1 gets an empty string and the result 0.
    const int n = static_cast<int>(base::Utf8HeadBytes(name, static_cast<std::size_t>(bytes - 1)));
    std::memcpy(face, name, static_cast<std::size_t>(n));
    face[n] = '\0';
    return n;
}
