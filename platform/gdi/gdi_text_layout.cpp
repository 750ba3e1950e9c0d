// Realised fonts kept between text calls, and DrawText's line breaking.
#include "platform/gdi/gdi_text_layout.h"

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "platform/gdi/gdi_private.h"

namespace platform {

TextFont::TextFont(const QFont &font)
    : font_(font), metrics_(font), ascent_(metrics_.ascent()), descent_(metrics_.descent()),
      family_(QFontInfo(font).family()) {}

int TextFont::Width(const QString &text) const {
    if (auto it = widths_.constFind(text); it != widths_.constEnd())
        return *it;
    // Bounded: a program measuring ever new strings does not grow it forever.
    if (widths_.size() >= 4096)
        widths_.clear();
    const int w = metrics_.horizontalAdvance(text);
    widths_.insert(text, w);
    return w;
}

namespace {

// Tabs, controls, surrogates and scripts that join or reorder are left out.
bool Additive(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x250 && u != 0xAD) ||
           (u >= 0x2010 && u < 0x2028) || (u >= 0x2030 && u < 0x205F) ||
           (u >= 0x2E80 && u < 0xA000) || (u >= 0xF900 && u < 0xFB00) ||
           (u >= 0xFF00 && u < 0xFFF0);
}

} // namespace

bool PlainText(const QString &text) {
    return std::all_of(text.begin(), text.end(), Additive);
}

const QList<QGlyphRun> *TextFont::Glyphs(const QString &text) const {
    if (auto it = glyphs_.constFind(text); it != glyphs_.constEnd())
        return it->isEmpty() ? nullptr : &*it;
    if (!PlainText(text))
        return nullptr;
    if (glyphs_.size() >= 1024)
        glyphs_.clear();
    QTextLayout layout(text, font_);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    // Glyphs from a fallback face are placed by QPainter's own split of the
    // text; only text wholly in the font's own face is kept.
    if (runs.size() != 1 || runs.front().rawFont().familyName() != family_) {
        glyphs_.insert(text, {});
        return nullptr;
    }
    // The layout's advance is the string's width, measured once for both.
    // Some Qt versions leave trailing spaces out of it: such strings are
    // measured on their own.
    if (!text.back().isSpace() && !widths_.contains(text) && widths_.size() < 4096)
        widths_.insert(text, qRound(line.horizontalAdvance()));
    const qreal baseline = line.ascent();
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p.ry() -= baseline;
        run.setPositions(positions);
    }
    return &*glyphs_.insert(text, runs);
}

namespace {

// What RealizeFont reads: the logical font's values (never its handle, whose
// memory a later font may reuse) and the mapping's vertical scale.
using FontKey = std::tuple<int, int, int, int, int, int, std::string, int, int>;

FontKey KeyOf(const DcState &s) {
    const LOGFONT &lf = s.font->font;
    return {lf.lfHeight,
            lf.lfWeight,
            lf.lfItalic,
            lf.lfUnderline,
            lf.lfStrikeOut,
            lf.lfCharSet,
            std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)),
            s.viewportExtY,
            s.windowExtY};
}

struct CachedFont {
    std::unique_ptr<TextFont> font;
    // A face that resolves to no family is drawn in the application's
    // default font, which the program may change.
    bool defaultFamily = false;
    QFont applicationFont;
};

struct FontCache {
    std::map<FontKey, CachedFont> fonts;
    // What the fonts were realised under: the application (its font engines
    // end with it) and the font configuration the families came from.
    QCoreApplication *application = nullptr;
    FcConfig *configuration = nullptr;
};

FontCache &Cache() {
    static FontCache cache;
    return cache;
}

void ForgetFonts() {
    Cache().fonts.clear();
    Cache().application = nullptr;
}

bool Stale(const CachedFont &f) {
    return f.defaultFamily && QGuiApplication::font() != f.applicationFont;
}

} // namespace

const TextFont &SelectedTextFont(const DcState &s) {
    FontCache &cache = Cache();
    if (cache.application != QCoreApplication::instance()) {
        cache.fonts.clear();
        cache.application = QCoreApplication::instance();
        qAddPostRoutine(ForgetFonts);
    }
    if (cache.configuration != FcConfigGetCurrent()) {
        cache.fonts.clear();
        cache.configuration = FcConfigGetCurrent();
    }
    FontKey key = KeyOf(s);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end() && !Stale(it->second))
        return *it->second.font;
    if (it != cache.fonts.end())
        cache.fonts.erase(it);
    // A handful of fonts in practice; a font dialog's previews may make more.
    if (cache.fonts.size() >= 64)
        cache.fonts.clear();
    CachedFont entry;
    const QFont font = RealizeFont(s);
    entry.font = std::make_unique<TextFont>(font);
    entry.defaultFamily = font.families().isEmpty();
    if (entry.defaultFamily)
        entry.applicationFont = QGuiApplication::font();
    return *cache.fonts.emplace(std::move(key), std::move(entry)).first->second.font;
}

namespace {

// "&x" underlines x, "&&" is one "&".
TextLine StripPrefix(const QString &s) {
    if (!s.contains(u'&'))
        return {s, -1};
    TextLine line;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&')
                line.mnemonic = static_cast<int>(line.text.size());
        } else if (s[i] == u'&') {
            continue;
        }
        line.text += s[i];
    }
    return line;
}

QString ExpandTabs(const QString &s) {
    QString out;
    for (QChar c : s) {
        if (c == u'\t') {
            do
                out += u' ';
            while (out.size() % 8 != 0);
        } else {
            out += c;
        }
    }
    return out;
}

// The rule, one character at a time: the line grows until it is wider than
// width, then breaks at its last space (not a leading one) or before the
// character just added. Each step measures the whole line again.
std::vector<QString> WrapByCharacter(const QString &p, const QFontMetrics &fm, int width) {
    std::vector<QString> lines;
    QString current;
    qsizetype lastSpace = -1;
    for (QChar c : p) {
        current += c;
        if (c == u' ')
            lastSpace = current.size() - 1;
        if (fm.horizontalAdvance(current) > width && current.size() > 1) {
            if (lastSpace > 0) {
                lines.push_back(current.left(lastSpace));
                current = current.mid(lastSpace + 1);
            } else {
                lines.push_back(current.left(current.size() - 1));
                current = current.right(1);
            }
            lastSpace = current.lastIndexOf(u' ');
        }
    }
    lines.push_back(current);
    return lines;
}

} // namespace

// The same lines as WrapByCharacter, found without measuring every prefix:
// the sum of the characters' own advances says where a line first gets too
// wide, and measuring the line there and one character before confirms it
// (or steps on until it does). Where widths only grow with the line, the first
// too-wide end is the one the rule finds.
std::vector<QString> WrapParagraph(const QString &p, const QFontMetrics &fm, int width) {
    if (!PlainText(p))
        return WrapByCharacter(p, fm, width);
    const qsizetype n = p.size();
    std::vector<long> at(static_cast<std::size_t>(n) + 1, 0); // estimated widths of prefixes
    for (qsizetype i = 0; i < n; ++i)
        at[i + 1] = at[i] + fm.horizontalAdvance(p[i]);
    const auto over = [&](qsizetype a, qsizetype e) {
        return fm.horizontalAdvance(p.mid(a, e - a)) > width;
    };
    std::vector<QString> lines;
    qsizetype a = 0;    // the line's start
    qsizetype from = 1; // the first end still to try
    for (;;) {
        const qsizetype lo = std::max(from, a + 2); // a line of one character never breaks
        if (lo > n)
            break;
        qsizetype e = std::upper_bound(at.begin() + lo, at.end(), at[a] + width) - at.begin();
        while (e > lo && over(a, e - 1))
            --e;
        while (e <= n && !over(a, e))
            ++e;
        if (e > n)
            break;
        const qsizetype space = p.lastIndexOf(u' ', e - 1);
        if (space > a) {
            lines.push_back(p.mid(a, space - a));
            a = space + 1;
        } else {
            lines.push_back(p.mid(a, e - 1 - a));
            a = e - 1;
        }
        from = e + 1;
    }
    lines.push_back(p.mid(a));
    return lines;
}

std::vector<TextLine> LayoutLines(const QString &text, UINT format, const QFontMetrics &fm,
                                  int width) {
    QString t = (format & DT_EXPANDTABS) ? ExpandTabs(text) : text;
    std::vector<QString> paragraphs;
    if (format & DT_SINGLELINE) {
        t.remove(u'\r');
        t.remove(u'\n');
        paragraphs.push_back(t);
    } else {
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        for (const auto &p : t.split(u'\n'))
            paragraphs.push_back(p);
    }
    std::vector<TextLine> lines;
    for (const auto &p : paragraphs) {
        TextLine stripped = (format & DT_NOPREFIX) ? TextLine{p, -1} : StripPrefix(p);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            for (auto &w : WrapParagraph(stripped.text, fm, width))
                lines.push_back({std::move(w), -1});
        } else {
            lines.push_back(std::move(stripped));
        }
    }
    return lines;
}

std::vector<std::string> DrawTextLines(HDC dc, const char *text, int count, UINT format,
                                       int width) {
    std::vector<std::string> out;
    if (!IsLiveDC(dc) || text == nullptr)
        return out;
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    const TextFont &font = SelectedTextFont(dc->state);
    for (const auto &line :
         LayoutLines(QString::fromUtf8(text, count), format, font.Metrics(), width))
        out.push_back(line.text.toStdString());
    return out;
}

QFont DrawingFont(HDC dc) {
    return IsLiveDC(dc) ? SelectedTextFont(dc->state).Font() : QFont();
}

} // namespace platform
