// How the grid paints a cell: as the toolkit's item views do, but each text is
// laid out once and kept, so that a repaint (a cursor move, a month shown
// again) shapes nothing.
#pragma once

#include <QCache>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <memory>

namespace forms::detail {

// What a cell's item holds beside its shown text: the text as the program set
// it, and the cell's own text colour (a colour value, as ForeColor takes).
inline constexpr int kTextRole = Qt::UserRole + 1;
inline constexpr int kForeColorRole = Qt::UserRole + 2;

class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // A layout is kept for this many cells of short text; a long text takes
    // the room of several.
    static constexpr int kKeptCost = 512;
    static constexpr int kCharsPerCost = 128;

    // What a laid-out text depends on.
    struct Key {
        QString text;
        QFont font;
        QSize room; // the text's rectangle inside the cell's margins
        int wrap = 0, alignment = 0, direction = 0;
        bool operator==(const Key &) const = default;
    };

private:
    const QTextLayout &Laid(const QStyleOptionViewItem &opt, const QRect &textRect) const;

    mutable QCache<Key, QTextLayout> laid_{kKeptCost};
    mutable std::unique_ptr<QTextLayout> uncached_; // a text too long to keep
};

size_t qHash(const GridCellDelegate::Key &key, size_t seed = 0);

} // namespace forms::detail
