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
#include "platform/forms/property_table.h"
#include "platform/forms/runtime_p.h"

namespace forms::detail {
namespace {

constexpr int kMaxRows = 16352;
constexpr int kMaxCols = 400;
constexpr int32_t kDefaultRowHeight = 240; // twips
constexpr int32_t kDefaultColWidth = 600;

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
        return SetFromTable(Properties(), *this, p, index, v);
    }
    Result GetProperty(std::string_view p, int index, Value &out) const override {
        return GetFromTable(Properties(), *this, p, index, out);
    }

    // Sizes are checked against what they must hold: no fewer rows than the
    // fixed ones, no more than the view can take.
    Result SetCount(bool isRow, int64_t n) {
        if (n < 0 || n > (isRow ? kMaxRows : kMaxCols) || n < (isRow ? fixedRows_ : fixedCols_))
            return Error(kErrInvalidValue);
        isRow ? SetRows(static_cast<int>(n)) : SetCols(static_cast<int>(n));
        return {};
    }
    Result SetFixed(bool isRow, int64_t n) {
        if (n < 0 || n > (isRow ? view_->rowCount() : view_->columnCount()))
            return Error(kErrInvalidValue);
        (isRow ? fixedRows_ : fixedCols_) = static_cast<int>(n);
        return {};
    }
    Result SetCurrent(bool isRow, int64_t n) {
        if (n < 0 || n >= (isRow ? view_->rowCount() : view_->columnCount()))
            return Error(kErrInvalidValue);
        const int row = isRow ? static_cast<int>(n) : std::max(0, view_->currentRow());
        const int col = isRow ? std::max(0, view_->currentColumn()) : static_cast<int>(n);
        // The current cell moves; the selection stays as it is.
        applying_ = true;
        view_->selectionModel()->setCurrentIndex(view_->model()->index(row, col),
                                                 QItemSelectionModel::NoUpdate);
        applying_ = false;
        return {};
    }
    Result SetTopRow(int64_t n) {
        if (n < 0 || n >= view_->rowCount())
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
    Result SetLeftCol(int64_t n) {
        if (n < 0 || n >= view_->columnCount())
            return Error(kErrInvalidValue);
        view_->scrollTo(view_->model()->index(TopRow(), static_cast<int>(n)),
                        QAbstractItemView::PositionAtTop);
        return {};
    }
    Result SetBlockEdge(int Block::*edge, int64_t n) {
        const bool isRow = edge == &Block::startRow || edge == &Block::endRow;
        if (n < 0 || n >= (isRow ? view_->rowCount() : view_->columnCount()))
            return Error(kErrInvalidValue);
        Block b = block_;
        b.*edge = static_cast<int>(n);
        SetBlock(b);
        return {};
    }
    Result SetCurrentText(const std::string &text) {
        const int row = view_->currentRow(), col = view_->currentColumn();
        if (row < 0 || col < 0)
            return Error(kErrInvalidValue);
        SetCellText(row, col, text);
        return {};
    }
    int CellCount() const { return view_->rowCount() * view_->columnCount(); }
    // A cell's own text colour, kept as the program gave it so that a system
    // colour follows the desktop; -1 gives the cell the grid's colour again.
    Result SetForeColorAt(int index, int64_t color) {
        // A system colour may come as the negative Long the forms write.
        if (index < 0 || index >= CellCount() || color < INT32_MIN || color > UINT32_MAX)
            return Error(kErrInvalidValue);
        if (color != -1)
            color = static_cast<uint32_t>(color);
        if (color != -1 && (color & 0x7F000000) != 0)
            return Error(kErrInvalidValue);
        const int row = index / view_->columnCount(), col = index % view_->columnCount();
        if (color == -1) {
            if (QTableWidgetItem *item = view_->item(row, col))
                item->setData(kForeColorRole, QVariant());
            return {};
        }
        Item(row, col)->setData(kForeColorRole, static_cast<qlonglong>(color));
        return {};
    }
    int64_t ForeColorAt(int index) const {
        const QTableWidgetItem *item =
            view_->item(index / view_->columnCount(), index % view_->columnCount());
        const QVariant color = item ? item->data(kForeColorRole) : QVariant();
        return color.isValid() ? color.toLongLong() : -1;
    }
    // A cell by position: the current cell stays where it is, so filling a
    // month neither scrolls nor raises RowColChange.
    Result SetTextAt(int index, const std::string &text) {
        if (index < 0 || index >= CellCount())
            return Error(kErrInvalidValue);
        SetCellText(index / view_->columnCount(), index % view_->columnCount(), text);
        return {};
    }
    Result SetSize(bool isRow, int index, int64_t n) {
        if (index < 0 || index >= (isRow ? view_->rowCount() : view_->columnCount()) || n < 0 ||
            n > 1000000)
            return Error(kErrInvalidValue);
        (isRow ? rowHeights_ : colWidths_)[index] = static_cast<int32_t>(n);
        isRow ? ApplyRowHeight(index) : ApplyColWidth(index);
        return {};
    }
    void SetGridLines(bool on) {
        gridLines_ = on;
        view_->setShowGrid(gridLines_);
        for (int r = 0; r < view_->rowCount(); ++r)
            ApplyRowHeight(r);
        for (int c = 0; c < view_->columnCount(); ++c)
            ApplyColWidth(c);
    }
    void SetHighLight(bool on) {
        highLight_ = on;
        view_->setSelectionMode(highLight_ ? QAbstractItemView::ContiguousSelection
                                           : QAbstractItemView::NoSelection);
    }
    // Without wrapping a cell shows its text on one line, cut with "…" where
    // it is too wide; a wrapped text would show the top of the line after the
    // last one that fits.
    void SetWordWrap(bool on) {
        view_->setWordWrap(on);
        view_->setTextElideMode(on ? Qt::ElideNone : Qt::ElideRight);
    }
    Result SetScrollBars(int64_t n) {
        if (n < 0 || n > 3)
            return Error(kErrInvalidValue);
        scrollBars_ = static_cast<int>(n);
        view_->setHorizontalScrollBarPolicy(n & 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        view_->setVerticalScrollBarPolicy(n & 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        return {};
    }
    Result SetBorderStyle(int64_t n) {
        if (n < 0 || n > 1)
            return Error(kErrInvalidValue);
        view_->setFrameStyle(n ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
        return {};
    }

    static PropertyTable<GridControl> Properties() {
        using G = GridControl;
        using T = PropertyType;
        static const Property<G> kTable[] = {
            {"Rows", T::Integer, [](const G &g, int) -> Value { return g.view_->rowCount(); },
             [](G &g, int, const Value &v) { return g.SetCount(true, v.AsInt()); }},
            {"Cols", T::Integer, [](const G &g, int) -> Value { return g.view_->columnCount(); },
             [](G &g, int, const Value &v) { return g.SetCount(false, v.AsInt()); }},
            {"FixedRows", T::Integer, [](const G &g, int) -> Value { return g.fixedRows_; },
             [](G &g, int, const Value &v) { return g.SetFixed(true, v.AsInt()); }},
            {"FixedCols", T::Integer, [](const G &g, int) -> Value { return g.fixedCols_; },
             [](G &g, int, const Value &v) { return g.SetFixed(false, v.AsInt()); }},
            {"Row", T::Integer, [](const G &g, int) -> Value { return g.view_->currentRow(); },
             [](G &g, int, const Value &v) { return g.SetCurrent(true, v.AsInt()); }},
            {"Col", T::Integer, [](const G &g, int) -> Value { return g.view_->currentColumn(); },
             [](G &g, int, const Value &v) { return g.SetCurrent(false, v.AsInt()); }},
            {"TopRow", T::Integer, [](const G &g, int) -> Value { return g.TopRow(); },
             [](G &g, int, const Value &v) { return g.SetTopRow(v.AsInt()); }},
            {"LeftCol", T::Integer,
             [](const G &g, int) -> Value { return std::max(0, g.view_->columnAt(0)); },
             [](G &g, int, const Value &v) { return g.SetLeftCol(v.AsInt()); }},
            {"SelStartRow", T::Integer, [](const G &g, int) -> Value { return g.block_.startRow; },
             [](G &g, int, const Value &v) { return g.SetBlockEdge(&Block::startRow, v.AsInt()); }},
            {"SelEndRow", T::Integer, [](const G &g, int) -> Value { return g.block_.endRow; },
             [](G &g, int, const Value &v) { return g.SetBlockEdge(&Block::endRow, v.AsInt()); }},
            {"SelStartCol", T::Integer, [](const G &g, int) -> Value { return g.block_.startCol; },
             [](G &g, int, const Value &v) { return g.SetBlockEdge(&Block::startCol, v.AsInt()); }},
            {"SelEndCol", T::Integer, [](const G &g, int) -> Value { return g.block_.endCol; },
             [](G &g, int, const Value &v) { return g.SetBlockEdge(&Block::endCol, v.AsInt()); }},
            {"Text", T::Text,
             [](const G &g, int) -> Value {
                 return g.CellText(g.view_->currentRow(), g.view_->currentColumn());
             },
             [](G &g, int, const Value &v) { return g.SetCurrentText(v.AsString()); }},
            {"TextArray", T::Text,
             [](const G &g, int i) -> Value {
                 return g.CellText(i / g.view_->columnCount(), i % g.view_->columnCount());
             },
             [](G &g, int i, const Value &v) { return g.SetTextAt(i, v.AsString()); },
             [](const G &g) { return g.CellCount(); }},
            {"ForeColorArray", T::Integer,
             [](const G &g, int i) -> Value { return g.ForeColorAt(i); },
             [](G &g, int i, const Value &v) { return g.SetForeColorAt(i, v.AsInt()); },
             [](const G &g) { return g.CellCount(); }},
            {"ColWidth", T::Integer, [](const G &g, int i) -> Value { return g.colWidths_[i]; },
             [](G &g, int i, const Value &v) { return g.SetSize(false, i, v.AsInt()); },
             [](const G &g) { return g.view_->columnCount(); }},
            {"RowHeight", T::Integer, [](const G &g, int i) -> Value { return g.rowHeights_[i]; },
             [](G &g, int i, const Value &v) { return g.SetSize(true, i, v.AsInt()); },
             [](const G &g) { return g.view_->rowCount(); }},
            {"CellLeft", T::Integer,
             [](const G &g, int) -> Value { return ToTwipsX(g.CellRect().left()); }, nullptr},
            {"CellTop", T::Integer,
             [](const G &g, int) -> Value { return ToTwipsY(g.CellRect().top()); }, nullptr},
            {"CellWidth", T::Integer,
             [](const G &g, int) -> Value { return ToTwipsX(g.CellRect().width()); }, nullptr},
            {"CellHeight", T::Integer,
             [](const G &g, int) -> Value { return ToTwipsY(g.CellRect().height()); }, nullptr},
            {"RowIsVisible", T::Boolean,
             [](const G &g, int i) -> Value { return g.RowIsVisible(i); }, nullptr,
             [](const G &g) { return g.view_->rowCount(); }},
            {"ClientWidth", T::Integer,
             [](const G &g, int) -> Value { return ToTwipsX(g.ColumnsRoom()); }, nullptr},
            {"GridLines", T::Boolean, [](const G &g, int) -> Value { return g.gridLines_; },
             [](G &g, int, const Value &v) {
                 g.SetGridLines(v.AsBool());
                 return Result{};
             }},
            {"HighLight", T::Boolean, [](const G &g, int) -> Value { return g.highLight_; },
             [](G &g, int, const Value &v) {
                 g.SetHighLight(v.AsBool());
                 return Result{};
             }},
            {"WordWrap", T::Boolean, [](const G &g, int) -> Value { return g.view_->wordWrap(); },
             [](G &g, int, const Value &v) {
                 g.SetWordWrap(v.AsBool());
                 return Result{};
             }},
            {"ScrollBars", T::Integer, [](const G &g, int) -> Value { return g.scrollBars_; },
             [](G &g, int, const Value &v) { return g.SetScrollBars(v.AsInt()); }},
            {"BorderStyle", T::Integer,
             [](const G &g, int) -> Value {
                 return g.view_->frameStyle() == QFrame::NoFrame ? 0 : 1;
             },
             [](G &g, int, const Value &v) { return g.SetBorderStyle(v.AsInt()); }},
        };
        return kTable;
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
