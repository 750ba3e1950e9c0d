// A repaint of the day grid (31 x 2 cells of a full month, the cursor on a
// row) as the grid paints it, beside the same view painted by the toolkit's
// stock delegate, which lays every cell's text out again at every paint.
// The first is the repaint after a cursor move or a month shown again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/forms/forms.h"

namespace {

struct DayGrid {
    std::unique_ptr<forms::Form> form;
    QTableWidget *view = nullptr;
    QImage image;

    DayGrid() {
        std::string error;
        form = forms::LoadFormFromText("Form FrmMain\n"
                                       "  Width = 15000\n  Height = 12000\n"
                                       "  Custom \"GRID\" Grid Grid1\n"
                                       "    Rows = 31\n    Cols = 2\n"
                                       "    Left = 0\n    Top = 0\n"
                                       "    Width = 15000\n    Height = 12000\n"
                                       "  End\n"
                                       "End\n",
                                       &error);
        if (!form)
            std::abort();
        forms::Control &grid = (*form)("Grid1");
        // A grid not filled as meant would time something else.
        const auto must = [](const forms::Result &r) {
            if (!r)
                std::abort();
        };
        must(grid.Set("ColWidth", 0, 1200));
        must(grid.Set("ColWidth", 1, 13000));
        for (int day = 1; day <= 31; ++day) {
            must(grid.Set("RowHeight", day - 1, 780));
            must(grid.Set("TextArray", (day - 1) * 2,
                          "05/" + std::to_string(day) + "(水)\r\n 大安"));
            must(grid.Set("TextArray", (day - 1) * 2 + 1,
                          "朝、雨。午後から晴れて、夕方に散歩をした。\r\n会議 10:00\r\n"));
        }
        must(grid.Set("Row", 2));
        form->Show();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "FrmMain")
                view = w->findChild<QTableWidget *>();
        if (!view)
            std::abort();
        image = QImage(view->viewport()->size(), QImage::Format_RGB32);
    }
    void Paint() {
        QPainter painter(&image);
        view->viewport()->render(&painter);
    }
};

DayGrid &TheGrid() {
    static DayGrid grid;
    return grid;
}

void BM_GridRepaint(benchmark::State &state) {
    DayGrid &grid = TheGrid();
    grid.Paint();
    for (auto _ : state)
        grid.Paint();
}
BENCHMARK(BM_GridRepaint)->Unit(benchmark::kMicrosecond);

void BM_GridRepaintStockDelegate(benchmark::State &state) {
    DayGrid &grid = TheGrid();
    QAbstractItemDelegate *own = grid.view->itemDelegate();
    QStyledItemDelegate stock;
    grid.view->setItemDelegate(&stock);
    for (auto _ : state)
        grid.Paint();
    grid.view->setItemDelegate(own);
}
BENCHMARK(BM_GridRepaintStockDelegate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    if (!forms::StartRuntime(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
