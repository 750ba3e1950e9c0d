// The six-day labels of one month from the computed lunisolar table. Each
// iteration fills the next month of 1990..2009 so that no single month's
// lookup path is measured alone.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "calendar/dates.h"
#include "calendar/lunisolar.h"

namespace {

constexpr int kFirstYear = 1990;
constexpr int kMonths = 20 * 12;

void BM_ComputedTableMonth(benchmark::State &state) {
    std::array<std::string_view, 32> labels;
    int index = 0;
    for (auto _ : state) {
        const int year = kFirstYear + index / 12, month = index % 12 + 1;
        qmx::FillLunisolarRokuyo(year, month, qmx::DaysInMonth(year, month), labels);
        benchmark::DoNotOptimize(labels.data());
        benchmark::ClobberMemory();
        index = (index + 1) % kMonths;
    }
}
BENCHMARK(BM_ComputedTableMonth);

} // namespace

BENCHMARK_MAIN();
