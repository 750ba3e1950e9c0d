// A full paint of a 300 x 250 calendar control beside QCalendarWidget
// rendering the same size into an image of the same size, and a cursor move
// (the old cursor cell plain, the new one highlighted).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QImage>

#include "control/paint.h"
#include "control/paint_canvas.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 250;

// The calendar as the diary program designs it.
void DesignLikeTheProgram(paint_canvas::Canvas &canvas) {
    canvas.UseProgramFonts();
    canvas.SetText(paint_canvas::Canvas::Text::MonthLabel,
                   "1 January,2 February,3 March,4 April,5 May,6 June,7 July,8 August,9 September,"
                   "10 October,11 November,12 December");
    auto &c = canvas.Instance();
    c.BackColor = RGB(255, 255, 255);
    c.PageBox = 0;
    canvas.ShowMonth(1995, 5);
    c.CursorDay = 15;
    c.HasFocus = 1;
    canvas.Resize(kWidth, kHeight);
}

void BM_PaintCalendarFull(benchmark::State &state) {
    paint_canvas::Canvas canvas;
    DesignLikeTheProgram(canvas);
    for (auto _ : state) {
        canvas.Instance().RepaintScope = qmx::kRepaintAll;
        qmx::PaintCalendar(canvas.control, canvas.dc);
        qmx::RepaintCursor(canvas.control, canvas.dc, 1);
        benchmark::DoNotOptimize(canvas.image.constBits());
    }
}
BENCHMARK(BM_PaintCalendarFull)->Unit(benchmark::kMicrosecond);

// With both page-box buttons, the grid lines and the year.
void BM_PaintCalendarFullEveryElement(benchmark::State &state) {
    paint_canvas::Canvas canvas;
    DesignLikeTheProgram(canvas);
    auto &c = canvas.Instance();
    c.PageBox = 3;
    c.SelectDays = -1;
    c.YearVisible = -1;
    for (auto _ : state) {
        canvas.Instance().RepaintScope = qmx::kRepaintAll;
        qmx::PaintCalendar(canvas.control, canvas.dc);
        qmx::RepaintCursor(canvas.control, canvas.dc, 1);
        benchmark::DoNotOptimize(canvas.image.constBits());
    }
}
BENCHMARK(BM_PaintCalendarFullEveryElement)->Unit(benchmark::kMicrosecond);

void BM_QCalendarWidgetRender(benchmark::State &state) {
    QCalendarWidget widget;
    widget.setSelectedDate(QDate(1995, 5, 15));
    widget.resize(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    widget.render(&image); // lays the widget out once
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QCalendarWidgetRender)->Unit(benchmark::kMicrosecond);

void BM_CursorMove(benchmark::State &state) {
    paint_canvas::Canvas canvas;
    DesignLikeTheProgram(canvas);
    qmx::PaintCalendar(canvas.control, canvas.dc);
    qmx::RepaintCursor(canvas.control, canvas.dc, 1);
    int16_t day = 15;
    for (auto _ : state) {
        qmx::RepaintCursor(canvas.control, canvas.dc, 0);
        day = static_cast<int16_t>(day == 15 ? 16 : 15);
        canvas.Instance().CursorDay = day;
        qmx::RepaintCursor(canvas.control, canvas.dc, 1);
        benchmark::DoNotOptimize(canvas.image.constBits());
    }
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);

// A dialog's static text: a paragraph broken into lines to fit its box,
// measured (DT_CALCRECT) and then drawn, as dialogs lay out their labels.
void BM_DrawTextWordBreak(benchmark::State &state) {
    QImage image(240, 400, QImage::Format_RGB32);
    HDC dc = platform::CreateImageDC(&image, nullptr);
    HFONT font =
        CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    HGDIOBJ old = SelectObject(dc, font);
    const char *text = "データフォルダに保存されている日記ファイルの一部が読み込めませんでした。"
                       "ファイルが壊れているか、別のプログラムで使用中の可能性があります。"
                       "The diary files in the data folder could not all be read; check the "
                       "folder and try again. 読み込めなかった月は空のまま表示されます。";
    for (auto _ : state) {
        RECT box{8, 8, 232, 8};
        DrawText(dc, text, -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        DrawText(dc, text, -1, &box, DT_WORDBREAK | DT_NOPREFIX);
        benchmark::DoNotOptimize(image.constBits());
    }
    SelectObject(dc, old);
    DeleteObject(font);
    platform::DeleteImageDC(dc);
}
BENCHMARK(BM_DrawTextWordBreak)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
