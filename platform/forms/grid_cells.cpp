// The grid's cells drawn in the order and with the pieces of the toolkit's
// item view item (background, text, focus mark), through the widget's own
// style, so that the pixels are those of the stock delegate; only the text's
// layout is made once per text, font and room instead of three or four times
// a paint. Cells with an icon, a check box, an editor, elision or a vertical
// alignment other than the top, none of which the grid uses, are left to the
// style.
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextOption>

#include "base/contrast.h"
#include "platform/forms/grid_cells.h"
#include "platform/forms/runtime_p.h"

namespace forms::detail {
namespace {

void LayOut(QTextLayout &layout, int width) {
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

std::unique_ptr<QTextLayout> MakeLayout(const QString &text, const QFont &font,
                                        const QTextOption &option, int width) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setCacheEnabled(true); // keeps the shaped glyphs for the next paint
    layout->setTextOption(option);
    LayOut(*layout, width);
    return layout;
}

// The text the item views draw in a rectangle of room, from its layout
// there: the lines down to the one that reaches the bottom edge; a line
// wider than the room (a word that cannot wrap) ends in a line separator;
// and a line after which less than half of the next would show gets "…"
// (the views add it even when they elide nothing else).
QString ShownText(const QTextLayout &layout, const QSize &room) {
    const QString &text = layout.text();
    const int count = layout.lineCount();
    QString shown;
    qreal bottom = 0;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        bottom += line.height();
        QString part = text.mid(line.textStart(), line.textLength());
        const bool tooWide = line.naturalTextWidth() > room.width();
        const bool lastShown =
            !tooWide && i + 1 < count &&
            static_cast<int>(bottom + layout.lineAt(i + 1).height() / 2) > room.height();
        if (lastShown) {
            if (part.endsWith(QChar::LineSeparator))
                part.chop(1);
            part += QChar(0x2026);
        }
        shown += part;
        if ((tooWide || lastShown) && i + 1 < count && !shown.endsWith(QChar::LineSeparator))
            shown += QChar::LineSeparator;
        if (bottom >= room.height() - 1) // the rectangle's bottom row reached
            break;
    }
    return shown;
}

uint32_t Rgb(const QColor &c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

// A cell's own text colour, resolved now (a system colour follows the
// desktop) and made legible on the grid's background as the calendars'
// day numbers are.
void ApplyForeColor(QStyleOptionViewItem &opt, const QModelIndex &index) {
    const QVariant value = index.data(kForeColorRole);
    if (!value.isValid())
        return;
    const QColor color = ColorOf(value.toLongLong());
    const uint32_t legible = base::LegibleOn(Rgb(color), Rgb(opt.palette.color(QPalette::Base)),
                                             Rgb(opt.palette.color(QPalette::Text)));
    opt.palette.setColor(QPalette::Text,
                         QColor(legible & 0xFF, (legible >> 8) & 0xFF, (legible >> 16) & 0xFF));
}

bool DrawnHere(const QStyleOptionViewItem &opt) {
    return !(opt.features &
             (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) &&
           !(opt.state & QStyle::State_Editing) &&
           (opt.displayAlignment & Qt::AlignVertical_Mask) == Qt::AlignTop &&
           opt.textElideMode == Qt::ElideNone;
}

} // namespace

size_t qHash(const GridCellDelegate::Key &key, size_t seed) {
    return qHashMulti(seed, key.text, key.font, key.room.width(), key.room.height(), key.wrap,
                      key.alignment, key.direction);
}

const QTextLayout &GridCellDelegate::Laid(const QStyleOptionViewItem &opt,
                                          const QRect &textRect) const {
    const bool wrap = opt.features & QStyleOptionViewItem::WrapText;
    Key key{opt.text,
            opt.font,
            textRect.size(),
            wrap,
            static_cast<int>(opt.displayAlignment),
            static_cast<int>(opt.direction)};
    if (const QTextLayout *kept = laid_.object(key))
        return *kept;
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(opt.direction);
    option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    std::unique_ptr<QTextLayout> layout = MakeLayout(opt.text, opt.font, option, textRect.width());
    const QString shown = ShownText(*layout, textRect.size());
    if (shown != opt.text)
        layout = MakeLayout(shown, opt.font, option, textRect.width());
    const int cost = 1 + static_cast<int>(opt.text.size() / kCharsPerCost);
    if (cost > laid_.maxCost()) {
        uncached_ = std::move(layout);
        return *uncached_;
    }
    QTextLayout *made = layout.release();
    laid_.insert(std::move(key), made, cost);
    return *made;
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    ApplyForeColor(opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!DrawnHere(opt)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    const bool enabled = opt.state & QStyle::State_Enabled;
    if (!opt.text.isEmpty()) {
        const QPalette::ColorGroup group = !enabled ? QPalette::Disabled
                                           : !(opt.state & QStyle::State_Active)
                                               ? QPalette::Inactive
                                               : QPalette::Normal;
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        // Without an icon or a check box the text has the whole cell, less
        // the focus frame's margin at each side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        Laid(opt, textRect).draw(painter, textRect.topLeft());
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = opt.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color(
            enabled ? QPalette::Normal : QPalette::Disabled,
            opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

} // namespace forms::detail
