// The pages of a document: laid out with the toolkit's text layout at the
// device's resolution, one page of the layout a sheet, the footer drawn under it.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/print/print_pages_p.h"
#include "platform/system/files.h"

namespace platform::print {
namespace {

// Sizes in points.
constexpr qreal kMonthPoints = 16, kDayPoints = 10.5, kTextPoints = 10.5, kFooterPoints = 8;
constexpr QColor kHolidayColour(0xC0, 0x00, 0x40);
constexpr QColor kNotesColour(0x40, 0x40, 0x40);

QString Q(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Mincho for what was written, Gothic for the headings; the IPA fonts are
// what the setup installs, the others what a desktop may have instead.
QFont TextFont(qreal points) {
    QFont font;
    font.setFamilies({QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝"),
                      QStringLiteral("Noto Serif CJK JP"), QStringLiteral("serif")});
    font.setPointSizeF(points);
    return font;
}

QFont HeadingFont(qreal points) {
    QFont font;
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("sans-serif")});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QTextCharFormat CharFormat(const QFont &font, QColor colour = Qt::black) {
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colour);
    return format;
}

// The document's blocks: a month heading starting a page (but the first), a
// line per day with its date and notes, then the day's lines, each a block
// indented by one character. The layout scales top and bottom margins from
// screen pixels (96 to the inch) to the device, left ones not: those are the
// device's own pixels.
void Build(QTextDocument &text, const PrintDocument &document, qreal devicePixelsPerPoint) {
    constexpr qreal pixelsPerPoint = 96.0 / 72.0;
    QTextCursor cursor(&text);
    const QTextCharFormat month = CharFormat(HeadingFont(kMonthPoints));
    const QTextCharFormat date = CharFormat(HeadingFont(kDayPoints));
    const QTextCharFormat holiday = CharFormat(HeadingFont(kDayPoints), kHolidayColour);
    const QTextCharFormat notes = CharFormat(TextFont(kDayPoints), kNotesColour);
    const QTextCharFormat body = CharFormat(TextFont(kTextPoints));
    QTextBlockFormat monthBlock;
    monthBlock.setBottomMargin(8 * pixelsPerPoint);
    QTextBlockFormat dayBlock;
    dayBlock.setTopMargin(5 * pixelsPerPoint);
    dayBlock.setBottomMargin(1 * pixelsPerPoint);
    QTextBlockFormat lineBlock;
    lineBlock.setLeftMargin(kTextPoints * devicePixelsPerPoint);
    bool first = true;
    for (const PrintedMonth &m : document.Months) {
        QTextBlockFormat heading = monthBlock;
        if (first)
            cursor.setBlockFormat(heading);
        else {
            heading.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(heading, month);
        }
        first = false;
        cursor.insertText(Q(m.Heading), month);
        for (const PrintedDay &day : m.Days) {
            cursor.insertBlock(dayBlock, date);
            cursor.insertText(Q(day.Date), day.Holiday ? holiday : date);
            if (!day.Notes.empty())
                cursor.insertText(QStringLiteral("　") + Q(day.Notes), notes);
            if (day.Text.empty())
                continue;
            for (const QString &line : Q(day.Text).split(QLatin1Char('\n'))) {
                cursor.insertBlock(lineBlock, body);
                cursor.insertText(line, body);
            }
        }
    }
}

void PaintFooter(QPainter &painter, const QRectF &band, const QString &left, int page, int pages) {
    painter.save();
    painter.setFont(TextFont(kFooterPoints));
    painter.setPen(kNotesColour);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignBottom, left);
    painter.drawText(band, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("%1 / %2").arg(page).arg(pages));
    painter.restore();
}

// The command-line modes run before any application object: the text layout
// needs one, and on no screen.
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 3;
    static char name[] = "velmarl", option[] = "-platform", platform[] = "offscreen";
    static char *argv[] = {name, option, platform, nullptr};
    // Its start's notes (no runtime directory, say) mean nothing to a user here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QGuiApplication application(argc, argv);
    qInstallMessageHandler(previous);
}

} // namespace

QPageLayout PageLayoutOf(Paper paper) {
    const QPageSize size(paper == Paper::B5 ? QPageSize::JisB5 : QPageSize::A4);
    return QPageLayout(size,
                       paper == Paper::A4Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter);
}

std::string PaintDocument(const PrintDocument &document, QPagedPaintDevice *device) {
    QPainter painter;
    if (!painter.begin(device))
        return "印刷を始められませんでした。";
    const qreal pixelsPerPoint = device->logicalDpiY() / 72.0;
    const QRectF area(QPointF(0, 0),
                      device->pageLayout().paintRectPixels(device->logicalDpiX()).size());
    const qreal footer =
        QFontMetricsF(TextFont(kFooterPoints), device).height() + 6 * pixelsPerPoint;
    const QSizeF body(area.width(), area.height() - footer);

    // The text first, the layout after: a layout that exists while the text
    // grows lays it out again at every insertion.
    QTextDocument text;
    text.setUndoRedoEnabled(false);
    Build(text, document, pixelsPerPoint);
    text.documentLayout()->setPaintDevice(device);
    text.setDocumentMargin(0);
    QTextOption option = text.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setDefaultTextOption(option);
    text.setPageSize(body);

    const int pages = std::max(1, text.pageCount());
    const QString left = Q(document.Footer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device->newPage())
            return "印刷の途中で次のページに進めませんでした。";
        // A line the layout moved to the next page starts right at this one's
        // end: a pixel less keeps it off this page, where a PDF would hold it
        // as clipped text.
        const QRectF shown(0, page * body.height(), body.width(), body.height() - 1);
        painter.save();
        painter.translate(0, -shown.top());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        text.documentLayout()->draw(&painter, context);
        painter.restore();
        PaintFooter(painter, QRectF(0, body.height(), area.width(), footer), left, page + 1, pages);
    }
    return painter.end() ? std::string() : "印刷を終えられませんでした。";
}

std::string WritePdf(const PrintDocument &document, const std::string &file) {
    EnsureApplication();
    QByteArray bytes;
    std::string problem;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(Q(document.Title));
        writer.setCreator(QStringLiteral("velmarl"));
        writer.setPageLayout(PageLayoutOf(document.PaperSize));
        problem = PaintDocument(document, &writer);
    }
    if (!problem.empty())
        return problem + "PDF ファイル " + file + " は書いていません。";
    int error = 0;
    if (!platform::ReplaceFileAtomically(
            file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            &error))
        return "PDF ファイル " + file + " に書き込めませんでした (" +
               platform::FileErrorText(error) + ")。";
    return {};
}

} // namespace platform::print
