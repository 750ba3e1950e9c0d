// The grid control as the day grid uses it: current cell and its events,
// selection, two-line cells, row heights and column widths in twips, the top
// row, key-down able to swallow a key, and cells painted as the toolkit's own
// delegate paints them while their texts and sizes change.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/forms/forms.h"
#include "tests/support/form_widgets.h"

namespace {

using forms::Event;

class GridTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        form = forms::LoadFormFromText("Form FrmMain\n"
                                       "  Width = 9000\n  Height = 7500\n"
                                       "  Custom \"GRID\" Grid Grid1\n"
                                       "    Rows = 31\n    Cols = 2\n"
                                       "    FixedRows = 0\n    FixedCols = 0\n"
                                       "    Left = 0\n    Top = 0\n"
                                       "    Width = 6000\n    Height = 3000\n"
                                       "  End\n"
                                       "End\n",
                                       &error);
        ASSERT_TRUE(form) << error;
        grid = &(*form)("Grid1");
        for (const char *name : {"RowColChange", "SelChange", "MouseUp", "GotFocus"})
            form->On("Grid1", name, [this, name](Event &) { events.emplace_back(name); });
        form->On("Grid1", "KeyDown", [this](Event &e) {
            events.push_back("KeyDown " + std::to_string(e.keyCode) + "/" +
                             std::to_string(e.shift));
            if (e.keyCode == swallow)
                e.keyCode = 0;
        });
        for (int r = 0; r < 31; ++r)
            EXPECT_TRUE(grid->Set("RowHeight", r, 600));
        EXPECT_TRUE(grid->Set("ColWidth", 0, 1500));
        EXPECT_TRUE(grid->Set("ColWidth", 1, 4200));
        view = form->Find("Grid1") ? FindView() : nullptr;
        ASSERT_TRUE(view);
    }

    QTableWidget *FindView() {
        QWidget *w = testsupport::WindowOf("FrmMain");
        return w ? w->findChild<QTableWidget *>() : nullptr;
    }

    void ShowFocused() {
        form->Show();
        QWidget *w = view->window();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(grid->SetFocus());
        events.clear();
    }

    std::unique_ptr<forms::Form> form;
    forms::Control *grid = nullptr;
    QTableWidget *view = nullptr;
    std::vector<std::string> events;
    int swallow = -1;
};

TEST_F(GridTest, CurrentCellAndSelectionSetByTheProgram) {
    EXPECT_EQ(grid->Int("Rows"), 31);
    EXPECT_EQ(grid->Int("Row"), 0);
    EXPECT_TRUE(grid->Set("Row", 14));
    EXPECT_EQ(grid->Int("Row"), 14);
    EXPECT_EQ(events, (std::vector<std::string>{"RowColChange"}));
    EXPECT_TRUE(grid->Set("Row", 14)); // no move, no event
    EXPECT_TRUE(grid->Set("Col", 1));
    EXPECT_EQ(events.size(), 2u);

    // Setting the current cell leaves the selection; the selection is set apart.
    EXPECT_EQ(grid->Int("SelStartRow"), 0);
    EXPECT_TRUE(grid->Set("SelStartRow", 14));
    EXPECT_TRUE(grid->Set("SelEndRow", 14));
    EXPECT_EQ(grid->Int("SelStartRow"), 14);
    EXPECT_EQ(grid->Int("SelEndRow"), 14);
    EXPECT_EQ(std::count(events.begin(), events.end(), "SelChange"), 2);
    EXPECT_TRUE(view->item(14, 0) == nullptr ||
                view->selectionModel()->isSelected(view->model()->index(14, 0)));

    EXPECT_EQ(grid->Set("Row", 31).number, forms::kErrInvalidValue);
    EXPECT_EQ(grid->Set("Row", -1).number, forms::kErrInvalidValue);
    EXPECT_EQ(grid->Int("Row"), 14);
}

TEST_F(GridTest, CellTextWithTwoLinesAndSizesInTwips) {
    EXPECT_TRUE(grid->Set("Row", 2));
    EXPECT_TRUE(grid->Set("Col", 0));
    EXPECT_TRUE(grid->Set("Text", "05/03(水)\r\n 大安"));
    EXPECT_TRUE(grid->Set("Col", 1));
    EXPECT_TRUE(grid->Set("Text", "abc"));
    EXPECT_TRUE(grid->Set("Col", 0));
    EXPECT_EQ(grid->Text("Text"), "05/03(水)\r\n 大安");
    EXPECT_EQ(view->item(2, 0)->text(), QString::fromUtf8("05/03(水)\n 大安"));
    EXPECT_TRUE(grid->Set("Row", 3));
    EXPECT_EQ(grid->Text("Text"), "");

    // Sizes: twips as set, drawn with a one-pixel grid line after each.
    EXPECT_EQ(grid->Get("RowHeight", 5).AsInt(), 600);
    EXPECT_EQ(view->verticalHeader()->sectionSize(5), 41);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 101);
    EXPECT_EQ(grid->Set("RowHeight", 31, 100).number, forms::kErrInvalidValue);
    EXPECT_EQ(grid->Set("ColWidth", 2, 100).number, forms::kErrInvalidValue);
    EXPECT_EQ(grid->Width(), 6000);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 200));
}

TEST_F(GridTest, CellsFilledByPositionLeaveTheCurrentCell) {
    EXPECT_TRUE(grid->Set("Row", 4));
    EXPECT_TRUE(grid->Set("Col", 1));
    events.clear();
    EXPECT_TRUE(grid->Set("TextArray", 2 * 2 + 0, "05/03(水)\r\n 大安"));
    EXPECT_TRUE(grid->Set("TextArray", 30 * 2 + 1, "last"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(grid->Int("Row"), 4);
    EXPECT_EQ(grid->Int("Col"), 1);
    EXPECT_EQ(grid->Get("TextArray", 4).AsString(), "05/03(水)\r\n 大安");
    EXPECT_EQ(view->item(2, 0)->text(), QString::fromUtf8("05/03(水)\n 大安"));
    EXPECT_TRUE(grid->Set("Row", 30));
    EXPECT_EQ(grid->Text("Text"), "last");
    EXPECT_EQ(grid->Get("TextArray", 3).AsString(), "");
    EXPECT_EQ(grid->Set("TextArray", 62, "x").number, forms::kErrInvalidValue);
    EXPECT_EQ(grid->Set("TextArray", -1, "x").number, forms::kErrInvalidValue);
}

// What the grid only reports is read-only, not unknown, and an indexed read
// past its rows or columns is refused as a value out of range; neither is
// noted as a misspelt name.
TEST_F(GridTest, ReadOnlyAndOutOfRangeAreRefusedAsSuch) {
    for (const char *name : {"CellLeft", "CellHeight", "ClientWidth"})
        EXPECT_EQ(grid->Set(name, 100).number, forms::kErrReadOnly) << name;
    EXPECT_EQ(grid->Set("RowIsVisible", 0, true).number, forms::kErrReadOnly);
    const struct {
        const char *name;
        int index;
    } outside[] = {{"TextArray", 62},
                   {"TextArray", -1},
                   {"ColWidth", 2},
                   {"RowHeight", 31},
                   {"RowIsVisible", 31}};
    for (const auto &read : outside) {
        forms::Value out;
        EXPECT_EQ(grid->Get(read.name, read.index, out).number, forms::kErrInvalidValue)
            << read.name << "(" << read.index << ")";
    }
    EXPECT_TRUE(forms::TakeUnknownProperties().empty());
}

// A cell in view scrolls nothing; a row below the view scrolls just far enough
// to show it whole, and the sideways position never moves for a column in view.
TEST_F(GridTest, MovesScrollOnlyAsFarAsNeeded) {
    EXPECT_TRUE(grid->Set("ColWidth", 1, 9000)); // wider than the view
    ShowFocused();
    view->horizontalScrollBar()->setValue(30);
    int verticalChanges = 0, sidewaysChanges = 0;
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged,
                     [&] { ++verticalChanges; });
    QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged,
                     [&] { ++sidewaysChanges; });
    EXPECT_TRUE(grid->Set("Col", 1));
    const int visible = view->viewport()->height() / view->rowHeight(0); // whole rows in view
    ASSERT_GE(visible, 2);
    for (int r = 1; r < visible; ++r)
        QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid->Int("Row"), visible - 1);
    EXPECT_EQ(verticalChanges, 0);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(verticalChanges, 1);
    EXPECT_EQ(grid->Int("TopRow"), 1);
    const QRect cell = view->visualRect(view->model()->index(visible, 1));
    EXPECT_LE(cell.bottom(), view->viewport()->height());
    EXPECT_EQ(sidewaysChanges, 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 30);
    EXPECT_TRUE(grid->Set("Row", 0)); // above the view: it becomes the top row
    EXPECT_EQ(grid->Int("TopRow"), 0);
}

TEST_F(GridTest, TopRowSetWhileHiddenHoldsWhenShown) {
    EXPECT_TRUE(grid->Set("Visible", false));
    form->Show();
    EXPECT_TRUE(grid->Set("TopRow", 10));
    EXPECT_EQ(grid->Int("TopRow"), 10);
    EXPECT_TRUE(grid->Set("Visible", true));
    QApplication::processEvents();
    EXPECT_EQ(view->verticalScrollBar()->value(), 10);
    EXPECT_EQ(grid->Int("TopRow"), 10);
    EXPECT_EQ(view->rowAt(0), 10);
    EXPECT_EQ(grid->Set("TopRow", 31).number, forms::kErrInvalidValue);
}

TEST_F(GridTest, KeysMoveTheCellUnlessSwallowed) {
    ShowFocused();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid->Int("Row"), 1);
    EXPECT_EQ(grid->Int("SelStartRow"), 1); // the selection follows the user
    EXPECT_EQ(events, (std::vector<std::string>{"KeyDown 40/0", "RowColChange", "SelChange"}));
    events.clear();

    swallow = forms::kKeyDown;
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid->Int("Row"), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"KeyDown 40/0"}));
    events.clear();

    // Enter swallowed by the program reaches nothing else.
    swallow = forms::kKeyReturn;
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(events.front(), "KeyDown 13/0");
    EXPECT_EQ(events[2], "KeyDown 34/1"); // after the Shift key's own
    EXPECT_GT(grid->Int("Row"), 1);
}

TEST_F(GridTest, MouseClickMovesTheCellAndRaisesMouseUp) {
    ShowFocused();
    const QRect cell = view->visualRect(view->model()->index(2, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid->Int("Row"), 2);
    EXPECT_EQ(grid->Int("Col"), 1);
    EXPECT_NE(std::find(events.begin(), events.end(), "RowColChange"), events.end());
    EXPECT_EQ(events.back(), "MouseUp");
}

TEST_F(GridTest, GotFocusAndSuppressedReentry) {
    // A handler that moves the cell back, as the day grid does while editing,
    // sees its own move as a second event and can ignore it.
    bool suppress = false;
    int handled = 0;
    form->On("Grid1", "RowColChange", [&](Event &) {
        if (suppress)
            return;
        ++handled;
        suppress = true;
        EXPECT_TRUE(grid->Set("Row", 5));
        suppress = false;
    });
    EXPECT_TRUE(grid->Set("Row", 9));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(grid->Int("Row"), 5);

    form->Show();
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    EXPECT_TRUE(grid->SetFocus());
    EXPECT_NE(std::find(events.begin(), events.end(), "GotFocus"), events.end());
    EXPECT_TRUE(grid->HasFocus());
}

// The grid keeps each cell's laid-out text between paints: after every change
// the cells are painted exactly as the toolkit's stock delegate paints them
// afresh, so a kept layout of an old text, width, height or font shows.
TEST_F(GridTest, CellsPaintAsTheStockDelegateAfterEachChange) {
    const std::string wrapped =
        "The quick brown fox jumps over the lazy dog, then runs far beyond the hills";
    EXPECT_TRUE(grid->Set("TextArray", 0 * 2 + 0, "05/01(月)\r\n 大安"));
    EXPECT_TRUE(grid->Set("TextArray", 0 * 2 + 1, wrapped));
    EXPECT_TRUE(grid->Set("TextArray", 1 * 2 + 1, "一行目\r\n二行目\r\n三行目\r\n四行目"));
    EXPECT_TRUE(grid->Set("TextArray", 2 * 2 + 1, std::string(120, 'x') + " tail"));
    EXPECT_TRUE(grid->Set("TextArray", 3 * 2 + 1,
                          "長い日本語の文章が改行なしで続き、セルの幅で折り返される。"));
    ShowFocused();
    EXPECT_TRUE(grid->Set("Col", 1));

    struct Step {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"first paint", [] {}},
        {"text of the same length",
         [&] {
             std::string other = wrapped;
             std::reverse(other.begin(), other.end());
             EXPECT_TRUE(grid->Set("TextArray", 0 * 2 + 1, other));
         }},
        {"text of another cell moved here",
         [&] {
             EXPECT_TRUE(
                 grid->Set("TextArray", 0 * 2 + 1, grid->Get("TextArray", 3 * 2 + 1).AsString()));
         }},
        {"narrower column", [&] { EXPECT_TRUE(grid->Set("ColWidth", 1, 2400)); }},
        {"wider column", [&] { EXPECT_TRUE(grid->Set("ColWidth", 1, 5000)); }},
        {"taller rows",
         [&] {
             for (int r = 0; r < 4; ++r)
                 EXPECT_TRUE(grid->Set("RowHeight", r, 900));
         }},
        {"lower rows",
         [&] {
             for (int r = 0; r < 4; ++r)
                 EXPECT_TRUE(grid->Set("RowHeight", r, 450));
         }},
        {"selection and cursor moved",
         [&] {
             EXPECT_TRUE(grid->Set("Row", 2));
             EXPECT_TRUE(grid->Set("SelStartRow", 1));
             EXPECT_TRUE(grid->Set("SelEndRow", 3));
         }},
        {"larger font",
         [&] {
             QFont font = view->font();
             font.setPointSizeF(font.pointSizeF() * 1.5);
             view->setFont(font);
         }},
        {"text emptied", [&] { EXPECT_TRUE(grid->Set("TextArray", 1 * 2 + 1, "")); }},
    };
    QAbstractItemDelegate *ours = view->itemDelegate();
    QStyledItemDelegate stock;
    QImage before;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        QApplication::processEvents();
        const QImage painted = view->grab().toImage();
        view->setItemDelegate(&stock);
        const QImage expected = view->grab().toImage();
        view->setItemDelegate(ours);
        EXPECT_TRUE(painted == expected);
        EXPECT_FALSE(painted == before) << "the change shows nothing";
        before = painted;
    }
}

// A cell's own text colour, by position as its text: shown as given on a
// light grid, a system colour resolved at each paint, drawn lighter where it
// is too faint on a dark grid, and given way to the highlighted text colour in
// a selected cell; -1 gives the grid's colour back.
TEST_F(GridTest, CellTextColoursByPosition) {
    const int64_t blue = 0xFF0000, windowText = 0x80000008;
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(grid->Set("TextArray", r * 2, "■■■■"));
        EXPECT_TRUE(grid->Set("ForeColorArray", r * 2, blue));
    }
    EXPECT_TRUE(grid->Set("ForeColorArray", 1 * 2, windowText));
    EXPECT_TRUE(grid->Set("ForeColorArray", 2 * 2, -1));
    EXPECT_EQ(grid->Get("ForeColorArray", 0).AsInt(), blue);
    EXPECT_EQ(grid->Get("ForeColorArray", 2).AsInt(), windowText);
    EXPECT_EQ(grid->Get("ForeColorArray", 4).AsInt(), -1);
    EXPECT_EQ(grid->Get("ForeColorArray", 5).AsInt(), -1);            // no item at all
    EXPECT_EQ(grid->Set("ForeColorArray", 3, -2147483640).number, 0); // the Long of a system colour
    EXPECT_EQ(grid->Get("ForeColorArray", 3).AsInt(), windowText);
    for (int64_t refused : {int64_t{0x01000000}, int64_t{-2}, int64_t{0x100000000}})
        EXPECT_EQ(grid->Set("ForeColorArray", 0, refused).number, forms::kErrInvalidValue);
    EXPECT_EQ(grid->Set("ForeColorArray", 62, blue).number, forms::kErrInvalidValue);
    EXPECT_EQ(grid->Get("ForeColorArray", 0).AsInt(), blue);
    EXPECT_TRUE(grid->Set("SelStartCol", 1));
    EXPECT_TRUE(grid->Set("SelEndCol", 1));
    ShowFocused();
    EXPECT_TRUE(grid->Set("Col", 1));

    const auto pixels = [&](int row, QColor color) {
        QApplication::processEvents();
        const QImage cell =
            view->viewport()->grab(view->visualRect(view->model()->index(row, 0))).toImage();
        int n = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                n += (cell.pixel(x, y) & 0xFFFFFF) == (color.rgb() & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    const QColor text = view->palette().color(QPalette::Text);
    EXPECT_GT(pixels(0, Qt::blue), 0);
    EXPECT_GT(pixels(1, text), 0);
    EXPECT_GT(pixels(2, text), 0);

    QPalette dark = view->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    view->setPalette(dark);
    EXPECT_EQ(pixels(0, Qt::blue), 0);
    EXPECT_GT(pixels(0, QColor(79, 79, 255)), 0);

    // Selected, the cell is drawn as every selected cell is.
    EXPECT_TRUE(grid->Set("SelStartCol", 0));
    EXPECT_TRUE(grid->Set("SelStartRow", 0));
    EXPECT_TRUE(grid->Set("SelEndRow", 0));
    EXPECT_EQ(pixels(0, QColor(79, 79, 255)), 0);
    EXPECT_GT(pixels(0, dark.color(QPalette::HighlightedText)), 0);
}

// A row that shows exactly a day's lines shows them whole: the line end that
// closes the last one is no hidden line to mark as cut off.
TEST_F(GridTest, ARowHoldingAllItsLinesMarksNothingAsCutOff) {
    const int lineTwips = 15 * view->fontMetrics().lineSpacing();
    for (int r = 1; r <= 2; ++r)
        EXPECT_TRUE(grid->Set("RowHeight", r, 2 * lineTwips));
    EXPECT_TRUE(grid->Set("TextArray", 1 * 2 + 1, "会議 10:00\r\n夕方に散歩\r\n"));
    EXPECT_TRUE(grid->Set("TextArray", 2 * 2 + 1, "会議 10:00\r\n夕方に散歩"));
    ShowFocused(); // the cursor stays on the first cell
    QApplication::processEvents();
    const auto cell = [&](int row) {
        return view->viewport()->grab(view->visualRect(view->model()->index(row, 1))).toImage();
    };
    ASSERT_FALSE(cell(1).isNull());
    EXPECT_TRUE(cell(1) == cell(2));
    EXPECT_EQ(grid->Get("TextArray", 1 * 2 + 1).AsString(), "会議 10:00\r\n夕方に散歩\r\n");
}

} // namespace
