// velmarl --search over 1 and 30 years of month files (about 0.3 and 9 MB of
// CP932 text) beside the shell pipeline that finds the same text without normalising:
//   cat FILES | iconv -f CP932 -t UTF-8 | grep -F -i TEXT
// Each iteration is one whole run of each, output to /dev/null; "ratio" is
// velmarl's time over the pipeline's, measured in the same run.
// QMX_BENCH_VELMARL names another velmarl to measure (an older build, say).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/bench/bench_diary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFirstYear = 1996;

struct Diary {
    bench::TempFolder folder{"qmx-bench-search"};
    fs::path dir = folder.Path();
    std::vector<std::string> files;
    std::uintmax_t bytes = 0;
    explicit Diary(int years) {
        bench::WrittenDiary written = bench::WritePhraseDiary(
            dir, kFirstYear, kFirstYear + years - 1,
            {.Seed = 17, .MinLines = 6, .MaxLines = 12, .MinPhrases = 2, .MaxPhrases = 5});
        files = std::move(written.Files);
        bytes = written.Bytes;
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

double RunSeconds(const std::vector<std::string> &command) {
    bench::ChildOptions options;
    options.quietStdout = true;
    options.quietStderr = false;
    const bench::Run run = bench::RunToEnd(command, options);
    // For the pipeline this is the status of grep, its last command: 1 means no line matched, 2 or
    // more an error.
    if (run.Status != 0 && run.Status != 1)
        std::abort(); // 0 or 1: found or not
    return run.Ms / 1000;
}

void BM_SearchBesidePipeline(benchmark::State &state, int years, const std::string &text) {
    Diary &diary = TheDiary(years);
    std::string pipeline = "cat";
    for (const std::string &f : diary.files)
        pipeline += " '" + f + "'";
    pipeline += " | iconv -f CP932 -t UTF-8 | grep -F -i '" + text + "'";
    double velmarl = 0, shell = 0;
    for (auto _ : state) {
        const double v =
            RunSeconds({Velmarl(), "--search", text, "--data-dir", diary.dir.string()});
        const double s = RunSeconds({"/bin/sh", "-c", pipeline});
        velmarl += v;
        shell += s;
        state.SetIterationTime(v);
    }
    state.counters["velmarl_ms"] = velmarl * 1000 / state.iterations();
    state.counters["pipeline_ms"] = shell * 1000 / state.iterations();
    state.counters["ratio"] = velmarl / shell;
    state.counters["diary_MB"] = diary.bytes / 1e6;
}

BENCHMARK_CAPTURE(BM_SearchBesidePipeline, japanese_1_year, 1, std::string("桜"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_SearchBesidePipeline, japanese_30_years, 30, std::string("桜"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_SearchBesidePipeline, latin_30_years, 30, std::string("tokyo"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
