// Where the day grid and the entry editor lie on the real FrmMain, measured on
// the grid view itself: the editor over the entry cell of the day it edits at
// several window heights, row heights and top rows, and the entry column
// ending at the vertical scroll bar.
#include <QPlainTextEdit>
#include <QScrollBar>

#include <filesystem>

#include "app/model/settings.h"
#include "tests/app/main_window_fixture.h"

namespace {

struct Shape {
    int width, height, rowLines; // twips, twips, GridRowHeight
};
// From a window smaller than the calendars need (the layout grows it) to one
// where every row of one line fits.
const Shape kShapes[] = {
    {9000, 5000, 4}, {12000, 7200, 4}, {14400, 9600, 2}, {24000, 15000, 4}, {24000, 15000, 1},
};

std::string Describe(const Shape &s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + " twips, " +
           std::to_string(s.rowLines) + " lines";
}

class GridLayoutTest : public MainWindowTest {
protected:
    void StartShaped(const Shape &s, const LocalDateTime &now) {
        velmarl::WriteIni("VELMARL", "Top", " 0");
        velmarl::WriteIni("VELMARL", "Left", " 0");
        velmarl::WriteIni("VELMARL", "Width", " " + std::to_string(s.width));
        velmarl::WriteIni("VELMARL", "Height", " " + std::to_string(s.height));
        velmarl::WriteIni("VELMARL", "GridRowHeight", " " + std::to_string(s.rowLines));
        Start(now);
        QApplication::processEvents();
    }
    void Enter() {
        Key(Qt::Key_Return);
        ASSERT_TRUE(Form()("TxtEditor").Visible());
    }

    // The editor covers exactly the entry cell of day, as the grid view
    // draws it, and that cell is wholly in view.
    void ExpectEditorOverEntryCell(int day) {
        QTableWidget *view = GridView();
        QPlainTextEdit *editor = EditorView();
        ASSERT_TRUE(editor && editor->isVisible());
        EXPECT_EQ(CurDay(), day);
        EXPECT_EQ(view->currentRow(), day - 1);
        const QModelIndex cell = view->model()->index(day - 1, 1);
        const QRect drawn = view->visualRect(cell);
        EXPECT_TRUE(view->viewport()->rect().contains(drawn))
            << "day " << day << " not wholly in view: top row " << view->rowAt(0);
        const QPoint origin = view->viewport()->mapTo(editor->parentWidget(), QPoint(0, 0));
        EXPECT_EQ(editor->geometry(), drawn.translated(origin));
        // Every corner of the editor lies on that cell of the grid.
        const QRect box = editor->geometry().translated(-origin);
        for (const QPoint corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            EXPECT_EQ(view->indexAt(corner), cell)
                << "corner at " << corner.x() << "," << corner.y();
    }
};

TEST_F(GridLayoutTest, TheEditorOpensOverTheDayItEdits) {
    for (const Shape &s : kShapes) {
        SCOPED_TRACE(Describe(s));
        // Days near the top, the middle and the end of the month, where the
        // grid cannot put the day in the middle of its view.
        for (int day : {1, 3, 16, 29, 31}) {
            SCOPED_TRACE(day);
            StartShaped(s, At(1995, 5, day));
            Enter();
            ExpectEditorOverEntryCell(day);
            window.reset();
        }
        // Into June and back: the cursor moves by keys, the view scrolls.
        StartShaped(s, At(1995, 5, 31));
        Key(Qt::Key_Down);
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        ASSERT_EQ(CurMonth(), 5);
        Enter();
        ExpectEditorOverEntryCell(29);
        window.reset();
        // A day of the next month clicked in the bottom calendar.
        StartShaped(s, At(1995, 5, 3));
        ClickCalendar(2, "1995/6/29");
        ASSERT_EQ(CurMonth(), 6);
        const int clicked = CurDay();
        Enter();
        ExpectEditorOverEntryCell(clicked);
        window.reset();
    }
}

TEST_F(GridLayoutTest, ADayScrolledAwayIsBroughtIntoViewBeforeItIsEdited) {
    for (const Shape &s : kShapes) {
        SCOPED_TRACE(Describe(s));
        for (const auto &[day, scrollToEnd] : {std::pair{29, false}, std::pair{2, true}}) {
            StartShaped(s, At(1995, 5, day));
            QScrollBar *bar = GridView()->verticalScrollBar();
            bar->setValue(scrollToEnd ? bar->maximum() : 0); // the wheel, the bar
            QApplication::processEvents();
            Enter();
            ExpectEditorOverEntryCell(day);
            // The commit goes to the day the user sees.
            QTest::keyClicks(EditorView(), "seen");
            QTest::keyClick(EditorView(), Qt::Key_Return, Qt::ShiftModifier);
            QApplication::processEvents();
            EXPECT_EQ(window->Shown().Model().DayText[day], "seen");
            window.reset();
            std::filesystem::remove(program / "NI199505.VLM"); // the commit is on disk at once
        }
    }
}

TEST_F(GridLayoutTest, TheEditorFollowsItsCellWhenTheWindowIsResized) {
    StartShaped(kShapes[1], At(1995, 5, 20));
    Enter();
    EXPECT_TRUE(Form().Set("Height", 12000));
    EXPECT_TRUE(Form().Set("Width", 15000));
    QApplication::processEvents();
    ExpectEditorOverEntryCell(20);
}

TEST_F(GridLayoutTest, TheEntryColumnEndsAtTheVerticalScrollBar) {
    for (const Shape &s : kShapes) {
        SCOPED_TRACE(Describe(s));
        StartShaped(s, At(1995, 5, 3));
        for (int lines : {s.rowLines, 8, 1}) {
            SCOPED_TRACE(lines);
            state.GridRowHeight = static_cast<int16_t>(lines); // as the display-lines command
            window->ApplyRowHeights();
            QApplication::processEvents();
            QTableWidget *view = GridView();
            EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
            const int right = view->columnViewportPosition(1) + view->columnWidth(1);
            EXPECT_EQ(right, view->viewport()->width());
            QScrollBar *bar = view->verticalScrollBar();
            if (bar->isVisible())
                EXPECT_EQ(view->viewport()->mapTo(view, QPoint(right, 0)).x(),
                          bar->mapTo(view, QPoint(0, 0)).x());
            else
                EXPECT_EQ(view->viewport()->width(), view->width() - 2 * view->frameWidth());
        }
        window.reset();
    }
}

} // namespace
