// The six-day labels of one month, from the computed lunisolar table and from
// the built-in year tables, in one run. Each iteration takes the next month of
// 1990..2009 so that no single month's lookup path is measured alone.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "app/model/rokuyo.h"
#include "calendar/dates.h"
#include "calendar/lunisolar.h"

namespace {

constexpr int kFirstYear = 1990;
constexpr int kMonths = 20 * 12;

struct MonthCursor {
    int index = 0;
    int Year() const { return kFirstYear + index / 12; }
    int Month() const { return index % 12 + 1; }
    void Next() { index = (index + 1) % kMonths; }
};

// The program's shape: the labels of the shown month as strings.
void BM_BuiltInTableMonth(benchmark::State &state) {
    velmarl::RokuyoLabels labels;
    MonthCursor m;
    for (auto _ : state) {
        velmarl::FillRokuyo(m.Year(), m.Month(), qmx::DaysInMonth(m.Year(), m.Month()), labels);
        benchmark::DoNotOptimize(labels.data());
        benchmark::ClobberMemory();
        m.Next();
    }
}
BENCHMARK(BM_BuiltInTableMonth);

void BM_ComputedTableMonth(benchmark::State &state) {
    velmarl::RokuyoLabels labels;
    MonthCursor m;
    for (auto _ : state) {
        qmx::FillLunisolarRokuyo(m.Year(), m.Month(), qmx::DaysInMonth(m.Year(), m.Month()),
                                 labels);
        benchmark::DoNotOptimize(labels.data());
        benchmark::ClobberMemory();
        m.Next();
    }
}
BENCHMARK(BM_ComputedTableMonth);

// The lookups alone: one label per day of the month, no strings built.
void BM_BuiltInTableMonthByDay(benchmark::State &state) {
    std::array<std::string_view, 32> views{};
    MonthCursor m;
    for (auto _ : state) {
        const int days = qmx::DaysInMonth(m.Year(), m.Month());
        for (int d = 1; d <= days; ++d)
            views[d] = velmarl::RokuyoName(m.Year(), m.Month(), d);
        benchmark::DoNotOptimize(views.data());
        benchmark::ClobberMemory();
        m.Next();
    }
}
BENCHMARK(BM_BuiltInTableMonthByDay);

void BM_ComputedTableMonthByDay(benchmark::State &state) {
    std::array<std::string_view, 32> views{};
    MonthCursor m;
    for (auto _ : state) {
        const int days = qmx::DaysInMonth(m.Year(), m.Month());
        for (int d = 1; d <= days; ++d)
            views[d] = qmx::LunisolarRokuyo(m.Year(), m.Month(), d);
        benchmark::DoNotOptimize(views.data());
        benchmark::ClobberMemory();
        m.Next();
    }
}
BENCHMARK(BM_ComputedTableMonthByDay);

// The computed month filled in one pass, without strings.
void BM_ComputedTableMonthViews(benchmark::State &state) {
    std::array<std::string_view, 32> views;
    MonthCursor m;
    for (auto _ : state) {
        qmx::FillLunisolarRokuyo(m.Year(), m.Month(), qmx::DaysInMonth(m.Year(), m.Month()), views);
        benchmark::DoNotOptimize(views.data());
        benchmark::ClobberMemory();
        m.Next();
    }
}
BENCHMARK(BM_ComputedTableMonthViews);

} // namespace

BENCHMARK_MAIN();
