// The exports as whole processes beside their peers, in the same run, over 1,
// 10 and 100 years of month files (every day two lines of Japanese text):
//   velmarl --export-text  beside  cat FILES | iconv -f CP932 -t UTF-8 >OUT
//   velmarl --export-ics   beside  a plain C program writing the same VJOURNALs
//                                  through libical (ical_export_peer.c)
// "ratio" is velmarl's time over its peer's; per_year_ms shows whether the
// time grows in step with the diary.
// QMX_BENCH_VELMARL names another velmarl to measure (an older build, say).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/bench/bench_diary.h"

namespace {

namespace fs = std::filesystem;

struct Diary {
    bench::TempFolder folder{"qmx-bench-export"};
    fs::path dir = folder.Path() / "data";
    fs::path out = folder.Path() / "out";
    std::vector<std::string> files;
    explicit Diary(int years) {
        fs::create_directory(dir);
        bench::WriteMonths(dir, 1990, 1990 + years - 1);
        for (const auto &entry : fs::directory_iterator(dir))
            files.push_back(entry.path().string());
    }
};

Diary &TheDiary(int years) {
    static std::map<int, std::unique_ptr<Diary>> diaries;
    std::unique_ptr<Diary> &diary = diaries[years];
    if (!diary)
        diary = std::make_unique<Diary>(years);
    return *diary;
}

std::string Velmarl() {
    const char *other = std::getenv("QMX_BENCH_VELMARL");
    return other != nullptr && *other != '\0' ? other : VELMARL;
}

double RunMs(const std::vector<std::string> &command) {
    const bench::Run run = bench::RunToEnd(command);
    if (!run.Ok())
        std::abort();
    return run.Ms;
}

void Report(benchmark::State &state, int years, double velmarl, double peer) {
    const double n = static_cast<double>(state.iterations());
    state.counters["velmarl_ms"] = velmarl / n;
    state.counters["peer_ms"] = peer / n;
    state.counters["ratio"] = velmarl / peer;
    state.counters["per_year_ms"] = velmarl / n / years;
}

void BM_ExportTextBesidePipeline(benchmark::State &state) {
    const int years = static_cast<int>(state.range(0));
    Diary &diary = TheDiary(years);
    std::string pipeline = "cat";
    for (const std::string &f : diary.files)
        pipeline += " '" + f + "'";
    pipeline += " | iconv -f CP932 -t UTF-8 >'" + diary.out.string() + "'";
    double velmarl = 0, peer = 0;
    for (auto _ : state) {
        const double v = RunMs(
            {Velmarl(), "--export-text", diary.out.string(), "--data-dir", diary.dir.string()});
        peer += RunMs({"/bin/sh", "-c", pipeline});
        velmarl += v;
        state.SetIterationTime(v / 1000);
    }
    Report(state, years, velmarl, peer);
}

void BM_ExportIcsBesideLibicalProgram(benchmark::State &state) {
    const int years = static_cast<int>(state.range(0));
    Diary &diary = TheDiary(years);
    std::vector<std::string> peerCommand{ICAL_PEER, diary.out.string()};
    peerCommand.insert(peerCommand.end(), diary.files.begin(), diary.files.end());
    double velmarl = 0, peer = 0;
    for (auto _ : state) {
        const double v = RunMs(
            {Velmarl(), "--export-ics", diary.out.string(), "--data-dir", diary.dir.string()});
        peer += RunMs(peerCommand);
        velmarl += v;
        state.SetIterationTime(v / 1000);
    }
    Report(state, years, velmarl, peer);
}

BENCHMARK(BM_ExportTextBesidePipeline)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_ExportIcsBesideLibicalProgram)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
