// Inside the drawing layer: a realised font kept between text calls, and
// DrawText's breaking of text into lines.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform {

struct DcState;

// A logical font realised at one mapping, with the measures every text call
// takes from it. Building the QFont and resolving its font engine cost far
// more than the drawing of a short string, so they are kept.
class TextFont {
public:
    explicit TextFont(const QFont &font);

    const QFont &Font() const { return font_; }
    const QFontMetrics &Metrics() const { return metrics_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int Height() const { return ascent_ + descent_; }
    // The advance of a whole string, as QFontMetrics gives it; the controls
    // draw the same few strings (day numbers, labels) again and again.
    int Width(const QString &text) const;
    // The string shaped once, its glyphs placed from a baseline at (0, 0)
    // (and its width kept, so ask for the glyphs first);
    // null for text that QPainter::drawText must lay out itself (tabs,
    // controls, scripts that join or run right to left, glyphs that come
    // from a fallback face).
    const QList<QGlyphRun> *Glyphs(const QString &text) const;

private:
    QFont font_;
    QFontMetrics metrics_;
    int ascent_ = 0, descent_ = 0;
    QString family_; // the face the font is drawn in
    mutable QHash<QString, int> widths_;
    mutable QHash<QString, QList<QGlyphRun>> glyphs_;
};

// Whether every character of the text is one whose runs only grow wider as
// characters are added and are shaped without regard to their neighbours or
// direction: Latin, kana, kanji, full-width forms and their punctuation.
bool PlainText(const QString &text);

// The realised font selected into a context, from the cache kept per logical
// font and mapping. The reference stays valid until the next call.
const TextFont &SelectedTextFont(const DcState &s);

struct TextLine {
    QString text;
    int mnemonic = -1; // index of the character underlined by "&"
};

// DrawText's lines for its format flags: line ends, tabs, "&" prefixes and,
// with DT_WORDBREAK, breaking at spaces or between characters to fit width.
std::vector<TextLine> LayoutLines(const QString &text, UINT format, const QFontMetrics &fm,
                                  int width);

// Breaks a paragraph into lines no wider than width (device pixels).
std::vector<QString> WrapParagraph(const QString &p, const QFontMetrics &fm, int width);

// The lines DrawText would draw in a box width device pixels wide, with the
// context's font; UTF-8. Exported for the platform's own tests.
PLATFORM_API std::vector<std::string> DrawTextLines(HDC dc, const char *text, int count,
                                                    UINT format, int width);

// The realised font text is drawn with in the context. Exported for the
// platform's own tests.
PLATFORM_API QFont DrawingFont(HDC dc);

} // namespace platform
