// The grid control over a table view: the program owns every cell's text,
// row heights and column widths; the view draws, scrolls and moves the
// current cell, and reports each move back as the grid's events.
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include "platform/forms/grid.h"
#include "platform/forms/grid_cells.h"
#include "platform/forms/runtime_p.h"

namespace forms::detail {
namespace {

constexpr int kMaxRows = 16352;
constexpr int kMaxCols = 400;
constexpr int32_t kDefaultRowHeight = 240; // twips
constexpr int32_t kDefaultColWidth = 600;
constexpr int kTextRole = Qt::UserRole + 1; // the cell's text as the program set it

struct Block {
    int startRow = 0, endRow = 0, startCol = 0, endCol = 0;
    bool operator==(const Block &) const = default;
};

class GridControl;

class GridView : public QTableWidget {
public:
    GridView(GridControl *grid, QWidget *parent) : QTableWidget(parent), grid_(grid) {}
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    bool event(QEvent *event) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The scroll range from the rows' sizes now, not at the next turn of the loop.
    void RefreshGeometries() { QTableWidget::updateGeometries(); }

private:
    GridControl *grid_;
};

class GridControl : public CustomControl {
public:
    bool RaisesEvent(std::string_view e) const override {
        static constexpr std::string_view kEvents[] = {"RowColChange", "SelChange", "KeyDown",
                                                       "KeyPress",     "KeyUp",     "MouseDown",
                                                       "MouseUp",      "Click",     "DblClick"};
        return std::ranges::find(kEvents, e) != std::end(kEvents);
    }
    explicit GridControl(const CustomControlSite &site) : site_(site) {
        view_ = new GridView(this, site.parent);
        view_->setObjectName(Q(site.name));
        view_->setItemDelegate(new GridCellDelegate(view_));
        view_->horizontalHeader()->hide();
        view_->verticalHeader()->hide();
        view_->verticalHeader()->setMinimumSectionSize(1);
        view_->horizontalHeader()->setMinimumSectionSize(1);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
        view_->setSelectionBehavior(QAbstractItemView::SelectItems);
        view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view_->setTabKeyNavigation(false);
        view_->setWordWrap(true);
        view_->setTextElideMode(Qt::ElideNone);
        view_->setCornerButtonEnabled(false);
        view_->setFocusPolicy(Qt::StrongFocus);
        SetRows(2);
        SetCols(2);
        QObject::connect(view_, &QTableWidget::currentCellChanged, &context_,
                         [this](int row, int col, int oldRow, int oldCol) {
                             if (row < 0 || col < 0 || (row == oldRow && col == oldCol))
                                 return;
                             Event e;
                             e.name = "RowColChange";
                             site_.raise(e);
                         });
        QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, &context_,
                         [this] { SelectionFromView(); });
        view_->setCurrentCell(0, 0);
        block_ = {};
        ApplyBlock();
    }

    ~GridControl() override {
        QObject::disconnect(view_, nullptr, &context_, nullptr);
        QObject::disconnect(view_->selectionModel(), nullptr, &context_, nullptr);
        delete view_;
    }

    QWidget *Widget() override { return view_; }

    void Raise(Event &e) { site_.raise(e); }

    // The view's selection after the user moved it: the block it spans.
    void SelectionFromView() {
        if (applying_)
            return;
        const QList<QTableWidgetSelectionRange> ranges = view_->selectedRanges();
        if (ranges.isEmpty())
            return;
        Block b{ranges[0].topRow(), ranges[0].bottomRow(), ranges[0].leftColumn(),
                ranges[0].rightColumn()};
        for (const QTableWidgetSelectionRange &r : ranges) {
            b.startRow = std::min(b.startRow, r.topRow());
            b.endRow = std::max(b.endRow, r.bottomRow());
            b.startCol = std::min(b.startCol, r.leftColumn());
            b.endCol = std::max(b.endCol, r.rightColumn());
        }
        SetBlock(b);
    }

    void SetBlock(const Block &b) {
        if (b == block_)
            return;
        block_ = b;
        ApplyBlock();
        if (inInput_) {
            selPending_ = true; // raised after the move, as RowColChange comes first
            return;
        }
        Event e;
        e.name = "SelChange";
        site_.raise(e);
    }

    void ApplyBlock() {
        applying_ = true;
        const int rows = view_->rowCount(), cols = view_->columnCount();
        view_->clearSelection();
        if (rows > 0 && cols > 0) {
            const int r0 = std::clamp(std::min(block_.startRow, block_.endRow), 0, rows - 1);
            const int r1 = std::clamp(std::max(block_.startRow, block_.endRow), 0, rows - 1);
            const int c0 = std::clamp(std::min(block_.startCol, block_.endCol), 0, cols - 1);
            const int c1 = std::clamp(std::max(block_.startCol, block_.endCol), 0, cols - 1);
            view_->setRangeSelected(QTableWidgetSelectionRange(r0, c0, r1, c1), true);
        }
        applying_ = false;
    }

    QTableWidgetItem *Item(int row, int col) {
        QTableWidgetItem *item = view_->item(row, col);
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            view_->setItem(row, col, item);
        }
        return item;
    }

    void SetCellText(int row, int col, const std::string &text) {
        QTableWidgetItem *item = view_->item(row, col);
        if (!item && text.empty())
            return; // an empty cell is no item
        item = Item(row, col);
        item->setData(kTextRole, Q(text));
        item->setText(ShownText(text));
    }
    // The text as the cell shows it. The line end that closes the last line
    // starts no line of its own: shown as one, the empty line below a cell's
    // last visible line counted as text cut off and marked it with "…".
    static QString ShownText(const std::string &text) {
        QString shown = FromCrLf(text);
        if (shown.endsWith(u'\n'))
            shown.chop(1);
        return shown;
    }
    std::string CellText(int row, int col) const {
        const QTableWidgetItem *item = view_->item(row, col);
        return item ? U(item->data(kTextRole).toString()) : std::string();
    }

    void SetRows(int rows) {
        const int old = view_->rowCount();
        view_->setRowCount(rows);
        rowHeights_.resize(rows, kDefaultRowHeight);
        for (int r = old; r < rows; ++r)
            ApplyRowHeight(r);
    }
    void SetCols(int cols) {
        const int old = view_->columnCount();
        view_->setColumnCount(cols);
        colWidths_.resize(cols, kDefaultColWidth);
        for (int c = old; c < cols; ++c)
            ApplyColWidth(c);
    }
    int Line() const { return gridLines_ ? 1 : 0; }
    void ApplyRowHeight(int r) {
        view_->verticalHeader()->resizeSection(r, ToPixelsY(rowHeights_[r]) + Line());
    }
    void ApplyColWidth(int c) {
        view_->horizontalHeader()->resizeSection(c, ToPixelsX(colWidths_[c]) + Line());
    }

    int TopRow() const {
        return pendingTop_ >= 0 ? pendingTop_ : view_->verticalScrollBar()->value();
    }
    void Shown() {
        if (hiddenTop_ >= 0)
            view_->verticalScrollBar()->setValue(hiddenTop_);
        hiddenTop_ = -1;
    }
    // A top row set while the view is hidden waits for its scroll range.
    void ApplyPendingTop(bool rangeFresh) {
        if (pendingTop_ < 0)
            return;
        view_->verticalScrollBar()->setValue(pendingTop_);
        if (view_->isVisible() &&
            (rangeFresh || view_->verticalScrollBar()->value() == pendingTop_))
            pendingTop_ = -1;
    }

    Result SetProperty(std::string_view p, int index, const Value &v) override {
        const int64_t n = v.AsInt();
        const int rows = view_->rowCount(), cols = view_->columnCount();
        if (p == "Rows") {
            if (n < 0 || n > kMaxRows || n < fixedRows_)
                return Error(kErrInvalidValue);
            SetRows(static_cast<int>(n));
            return {};
        }
        if (p == "Cols") {
            if (n < 0 || n > kMaxCols || n < fixedCols_)
                return Error(kErrInvalidValue);
            SetCols(static_cast<int>(n));
            return {};
        }
        if (p == "FixedRows" || p == "FixedCols") {
            if (n < 0 || n > (p == "FixedRows" ? rows : cols))
                return Error(kErrInvalidValue);
            (p == "FixedRows" ? fixedRows_ : fixedCols_) = static_cast<int>(n);
            return {};
        }
        if (p == "Row" || p == "Col") {
            const int limit = p == "Row" ? rows : cols;
            if (n < 0 || n >= limit)
                return Error(kErrInvalidValue);
            const int row = p == "Row" ? static_cast<int>(n) : std::max(0, view_->currentRow());
            const int col = p == "Col" ? static_cast<int>(n) : std::max(0, view_->currentColumn());
            // The current cell moves; the selection stays as it is.
            applying_ = true;
            view_->selectionModel()->setCurrentIndex(view_->model()->index(row, col),
                                                     QItemSelectionModel::NoUpdate);
            applying_ = false;
            return {};
        }
        if (p == "TopRow") {
            if (n < 0 || n >= rows)
                return Error(kErrInvalidValue);
            if (view_->isVisible()) {
                // Shown, its range is made fresh now: the row that ends up at
                // the top (the last rows' first, for a row below them) is the
                // one the view shows and TopRow reports at once.
                view_->RefreshGeometries();
                view_->verticalScrollBar()->setValue(static_cast<int>(n));
                pendingTop_ = -1;
                return {};
            }
            pendingTop_ = static_cast<int>(n);
            hiddenTop_ = pendingTop_;
            ApplyPendingTop(false);
            return {};
        }
        if (p == "LeftCol") {
            if (n < 0 || n >= cols)
                return Error(kErrInvalidValue);
            view_->scrollTo(view_->model()->index(TopRow(), static_cast<int>(n)),
                            QAbstractItemView::PositionAtTop);
            return {};
        }
        if (p == "SelStartRow" || p == "SelEndRow" || p == "SelStartCol" || p == "SelEndCol") {
            const bool isRow = p == "SelStartRow" || p == "SelEndRow";
            if (n < 0 || n >= (isRow ? rows : cols))
                return Error(kErrInvalidValue);
            Block b = block_;
            (p == "SelStartRow"   ? b.startRow
             : p == "SelEndRow"   ? b.endRow
             : p == "SelStartCol" ? b.startCol
                                  : b.endCol) = static_cast<int>(n);
            SetBlock(b);
            return {};
        }
        if (p == "Text") {
            const int row = view_->currentRow(), col = view_->currentColumn();
            if (row < 0 || col < 0)
                return Error(kErrInvalidValue);
            SetCellText(row, col, v.AsString());
            return {};
        }
        if (p == "TextArray") {
            // A cell by position: the current cell stays where it is, so
            // filling a month neither scrolls nor raises RowColChange.
            if (index < 0 || cols == 0 || index / cols >= rows)
                return Error(kErrInvalidValue);
            SetCellText(index / cols, index % cols, v.AsString());
            return {};
        }
        if (p == "ColWidth" || p == "RowHeight") {
            const bool isRow = p == "RowHeight";
            if (index < 0 || index >= (isRow ? rows : cols) || n < 0 || n > 1000000)
                return Error(kErrInvalidValue);
            if (isRow) {
                rowHeights_[index] = static_cast<int32_t>(n);
                ApplyRowHeight(index);
            } else {
                colWidths_[index] = static_cast<int32_t>(n);
                ApplyColWidth(index);
            }
            return {};
        }
        if (p == "GridLines") {
            gridLines_ = v.AsBool();
            view_->setShowGrid(gridLines_);
            for (int r = 0; r < rows; ++r)
                ApplyRowHeight(r);
            for (int c = 0; c < cols; ++c)
                ApplyColWidth(c);
            return {};
        }
        if (p == "HighLight") {
            highLight_ = v.AsBool();
            view_->setSelectionMode(highLight_ ? QAbstractItemView::ContiguousSelection
                                               : QAbstractItemView::NoSelection);
            return {};
        }
        if (p == "ScrollBars") {
            if (n < 0 || n > 3)
                return Error(kErrInvalidValue);
            scrollBars_ = static_cast<int>(n);
            view_->setHorizontalScrollBarPolicy(n & 1 ? Qt::ScrollBarAsNeeded
                                                      : Qt::ScrollBarAlwaysOff);
            view_->setVerticalScrollBarPolicy(n & 2 ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
            return {};
        }
        if (p == "BorderStyle") {
            if (n < 0 || n > 1)
                return Error(kErrInvalidValue);
            view_->setFrameStyle(n ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
            return {};
        }
        return Error(kErrNotSupported);
    }

    Result GetProperty(std::string_view p, int index, Value &out) const override {
        const int rows = view_->rowCount(), cols = view_->columnCount();
        if (p == "Rows")
            out = Value(rows);
        else if (p == "Cols")
            out = Value(cols);
        else if (p == "FixedRows")
            out = Value(fixedRows_);
        else if (p == "FixedCols")
            out = Value(fixedCols_);
        else if (p == "Row")
            out = Value(view_->currentRow());
        else if (p == "Col")
            out = Value(view_->currentColumn());
        else if (p == "TopRow")
            out = Value(TopRow());
        else if (p == "LeftCol")
            out = Value(std::max(0, view_->columnAt(0)));
        else if (p == "SelStartRow")
            out = Value(block_.startRow);
        else if (p == "SelEndRow")
            out = Value(block_.endRow);
        else if (p == "SelStartCol")
            out = Value(block_.startCol);
        else if (p == "SelEndCol")
            out = Value(block_.endCol);
        else if (p == "Text") {
            out = Value(CellText(view_->currentRow(), view_->currentColumn()));
        } else if (p == "TextArray") {
            if (index < 0 || cols == 0 || index / cols >= rows)
                return Error(kErrInvalidValue);
            out = Value(CellText(index / cols, index % cols));
        } else if (p == "ColWidth" || p == "RowHeight") {
            const bool isRow = p == "RowHeight";
            if (index < 0 || index >= (isRow ? rows : cols))
                return Error(kErrInvalidValue);
            out = Value(isRow ? rowHeights_[index] : colWidths_[index]);
        } else if (p == "CellLeft" || p == "CellTop" || p == "CellWidth" || p == "CellHeight") {
            const QRect cell = CellRect();
            out = Value(p == "CellLeft"    ? ToTwipsX(cell.left())
                        : p == "CellTop"   ? ToTwipsY(cell.top())
                        : p == "CellWidth" ? ToTwipsX(cell.width())
                                           : ToTwipsY(cell.height()));
        } else if (p == "RowIsVisible") {
            if (index < 0 || index >= rows)
                return Error(kErrInvalidValue);
            out = Value(RowIsVisible(index));
        } else if (p == "ClientWidth")
            out = Value(ToTwipsX(ColumnsRoom()));
        else if (p == "GridLines")
            out = Value(gridLines_);
        else if (p == "HighLight")
            out = Value(highLight_);
        else if (p == "ScrollBars")
            out = Value(scrollBars_);
        else
            return Error(kErrNotSupported);
        return {};
    }

    bool applying_ = false;

    // The current cell inside the grid, in pixels from the grid's outer
    // corner, without its grid line, cut where the view's client area ends.
    QRect CellRect() const {
        const int row = view_->currentRow(), col = view_->currentColumn();
        if (row < 0 || col < 0 || !view_->isVisible())
            return {};
        view_->RefreshGeometries();
        const QRect cell = view_->visualRect(view_->model()->index(row, col))
                               .intersected(view_->viewport()->rect());
        if (cell.isEmpty())
            return {};
        return cell.translated(view_->viewport()->mapTo(view_, QPoint(0, 0)));
    }

    // The row lies wholly inside the client area as the view now stands.
    bool RowIsVisible(int row) const {
        if (!view_->isVisible())
            return false;
        view_->RefreshGeometries();
        const int top = view_->rowViewportPosition(row);
        return view_->viewport()->height() > 0 && top >= 0 &&
               top + view_->rowHeight(row) - Line() <= view_->viewport()->height();
    }

    // The width, in pixels, the columns and their grid lines can fill
    // without a horizontal scroll bar: the inside of the frame less the
    // vertical scroll bar the rows' heights need. Known while the grid is
    // hidden too, from its outer size, so that a program lays its columns
    // out before it is shown.
    int ColumnsRoom() const {
        const int frame = 2 * view_->frameWidth();
        const int width = view_->width() - frame, height = view_->height() - frame;
        int rowsHeight = 0;
        for (int r = 0; r < view_->rowCount() && rowsHeight <= height; ++r)
            rowsHeight += view_->rowHeight(r);
        const bool vertical =
            view_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
            (view_->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && rowsHeight > height);
        const int bar = vertical ? view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                               view_->verticalScrollBar())
                                 : 0;
        return std::max(0, width - bar);
    }

    // The user's key or mouse press: the view moves the cell and the selection
    // inside it; SelChange is raised after RowColChange.
    template <class F> void Input(F &&f) {
        inInput_ = true;
        f();
        inInput_ = false;
        if (selPending_) {
            selPending_ = false;
            Event e;
            e.name = "SelChange";
            site_.raise(e);
        }
    }

private:
    bool inInput_ = false, selPending_ = false;
    CustomControlSite site_;
    QObject context_; // receiver of the view's signals, disconnected first
    GridView *view_;
    std::vector<int32_t> rowHeights_, colWidths_;
    Block block_;
    int fixedRows_ = 0, fixedCols_ = 0;
    int pendingTop_ = -1;
    int hiddenTop_ = -1; // set while hidden: wins over the view's scroll to the current cell
    int scrollBars_ = 3;
    bool gridLines_ = true, highLight_ = true;

    friend class GridView;
};

Event KeyEvent(const char *name, const QKeyEvent &key) {
    Event e;
    e.name = name;
    e.keyCode = VirtualKey(key);
    e.shift = ShiftState(key.modifiers());
    return e;
}

Event MouseEvent(const char *name, const QMouseEvent &mouse) {
    Event e;
    e.name = name;
    e.button = mouse.button() == Qt::LeftButton ? 1 : mouse.button() == Qt::RightButton ? 2 : 4;
    e.shift = ShiftState(mouse.modifiers());
    e.x = ToTwipsX(mouse.position().toPoint().x());
    e.y = ToTwipsY(mouse.position().toPoint().y());
    return e;
}

void GridView::keyPressEvent(QKeyEvent *event) {
    Event down = KeyEvent("KeyDown", *event);
    if (down.keyCode != 0) {
        grid_->Raise(down);
        if (down.keyCode == 0) {
            event->accept();
            return;
        }
    }
    if (!event->text().isEmpty()) {
        Event press;
        press.name = "KeyPress";
        press.keyAscii = static_cast<int>(event->text().toUcs4().value(0));
        grid_->Raise(press);
        if (press.keyAscii == 0) {
            event->accept();
            return;
        }
    }
    grid_->Input([&] { QTableWidget::keyPressEvent(event); });
}

void GridView::keyReleaseEvent(QKeyEvent *event) {
    Event up = KeyEvent("KeyUp", *event);
    if (up.keyCode != 0)
        grid_->Raise(up);
    QTableWidget::keyReleaseEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event) {
    grid_->Input([&] { QTableWidget::mousePressEvent(event); });
    Event e = MouseEvent("MouseDown", *event);
    grid_->Raise(e);
}

void GridView::mouseReleaseEvent(QMouseEvent *event) {
    grid_->Input([&] { QTableWidget::mouseReleaseEvent(event); });
    Event e = MouseEvent("MouseUp", *event);
    grid_->Raise(e);
    if (event->button() == Qt::LeftButton) {
        Event click;
        click.name = "Click";
        grid_->Raise(click);
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event) {
    QTableWidget::mouseDoubleClickEvent(event);
    Event e;
    e.name = "DblClick";
    grid_->Raise(e);
}

void GridView::updateGeometries() {
    QTableWidget::updateGeometries();
    grid_->ApplyPendingTop(true);
}

// The grid scrolls only as far as a cell needs: a cell in view scrolls
// nothing, a row out of view moves the vertical bar alone, and the sideways
// bar moves only for a column out of view altogether (a column wider than the
// view is not pushed aside whenever the current cell moves up or down). Every
// change of a scroll bar costs a round trip to the display server.
void GridView::scrollTo(const QModelIndex &index, ScrollHint hint) {
    if (!index.isValid())
        return;
    const int row = index.row(), col = index.column();
    const int left = columnViewportPosition(col);
    const bool columnInView = left < viewport()->width() && left + columnWidth(col) > 0;
    if (hint != EnsureVisible || !columnInView || verticalScrollMode() != ScrollPerItem) {
        QTableWidget::scrollTo(index, hint);
        return;
    }
    const int top = rowViewportPosition(row);
    const int height = viewport()->height();
    if (top >= 0 && top + rowHeight(row) <= height)
        return;
    QHeaderView *rows = verticalHeader();
    int first = rows->visualIndex(row); // the scroll bar counts visual rows
    if (top >= 0) {
        // Below the view: the first row that still leaves this one whole.
        int used = rowHeight(row);
        while (first > 0) {
            const int above = rows->sectionSize(rows->logicalIndex(first - 1));
            if (used + above > height)
                break;
            used += above;
            --first;
        }
    }
    verticalScrollBar()->setValue(first);
}

bool GridView::event(QEvent *event) {
    const bool done = QTableWidget::event(event);
    if (event->type() == QEvent::Show)
        grid_->Shown();
    return done;
}

} // namespace

void RegisterGrid() {
    RegisterCustomControlClass(kGridLibrary, kGridClass, [](const CustomControlSite &site) {
        return std::make_unique<GridControl>(site);
    });
}

} // namespace forms::detail
