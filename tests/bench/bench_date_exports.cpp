// The two exports per call, beside a baseline that only reads the three
// numbers of the same texts with std::from_chars.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstring>

#include "calendar/date_exports.h"

namespace {

constexpr std::array<const char *, 8> kDates{"1995/1/1",  "1995/1/16", "2026/12/20", "95/5/4",
                                             "1995/2/13", "2000/2/29", "2026/9/22",  "1999/12/31"};
// Four rules against eight dates: the shared index pairs each date with the same rule every time,
// so eight pairs are measured.
constexpr std::array<const char *, 4> kRules{"5/(SUN)2R", "1/1M", "12/29-12/31R", "(SAT)B"};

void BM_FromCharsBaseline(benchmark::State &state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const char *text = kDates[i++ % kDates.size()];
        const char *end = text + std::strlen(text);
        int parts[3] = {};
        const char *p = text;
        // Each number ends at a slash, which next + 1 steps over. After the last number next
        // equals end, and p stays there instead of passing the terminator.
        for (int &part : parts) {
            auto [next, ec] = std::from_chars(p, end, part);
            p = next < end ? next + 1 : end;
        }
        // Keeps the compiler from dropping the parsing, whose result is otherwise unused.
        benchmark::DoNotOptimize(parts);
    }
}
BENCHMARK(BM_FromCharsBaseline);

void BM_ISHOLIDAY(benchmark::State &state) {
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ISHOLIDAY(kDates[i++ % kDates.size()]));
}
BENCHMARK(BM_ISHOLIDAY);

void BM_ISMATCHINGDAY(benchmark::State &state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ISMATCHINGDAY(kDates[i % kDates.size()], kRules[i % kRules.size()]));
        // Raised once after the call, because both arguments read the same index.
        ++i;
    }
}
BENCHMARK(BM_ISMATCHINGDAY);

} // namespace

BENCHMARK_MAIN();
