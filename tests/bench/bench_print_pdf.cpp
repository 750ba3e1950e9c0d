// velmarl --print-pdf of a year of entries (365 days, about 150 KB of text)
// beside a plain Qt program that lays out the same text (the diary as
// --export-text writes it) with QTextDocument and prints it to a PDF QPrinter.
// Each iteration is one whole run of each; "ratio" is velmarl's time over the
// plain program's, measured in the same run (the goal: at most 1.2).
// QMX_BENCH_VELMARL names another velmarl to measure (an older build, say).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/bench/bench_diary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2025;

struct Year {
    bench::DiaryPlace place{"qmx-bench-print"};
    fs::path text = place.Root() / "diary.txt";
    std::uintmax_t textBytes = 0;
    Year() {
        bench::WritePhraseDiary(
            place.Data(), kYear, kYear,
            {.Seed = 23, .MinLines = 3, .MaxLines = 7, .MinPhrases = 1, .MaxPhrases = 3});
        // The peer's text: the same days as the program writes them out.
        bench::ChildOptions options;
        options.environment = place.Environment();
        if (!bench::RunToEnd(
                 {VELMARL, "--export-text", text.string(), "--data-dir", place.Data().string()},
                 options)
                 .Ok())
            std::abort();
        textBytes = fs::file_size(text);
    }
};

std::string Velmarl() {
    const char *other = std::getenv("QMX_BENCH_VELMARL");
    return other != nullptr && *other != '\0' ? other : VELMARL;
}

double RunSeconds(const std::vector<std::string> &command, const bench::ChildOptions &options) {
    const bench::Run run = bench::RunToEnd(command, options);
    if (!run.Ok())
        std::abort();
    return run.Ms / 1000;
}

void BM_PrintPdfBesidePlainQt(benchmark::State &state) {
    static Year year;
    bench::ChildOptions options;
    options.environment = year.place.Environment();
    options.environment.push_back("QT_QPA_PLATFORM=offscreen");
    const std::string from = std::to_string(kYear) + "/01", to = std::to_string(kYear) + "/12";
    const std::string velmarlPdf = (year.place.Root() / "velmarl.pdf").string();
    const std::string plainPdf = (year.place.Root() / "plain.pdf").string();
    double velmarl = 0, plain = 0;
    for (auto _ : state) {
        const double v = RunSeconds({Velmarl(), "--print-pdf", velmarlPdf, "--from", from, "--to",
                                     to, "--data-dir", year.place.Data().string()},
                                    options);
        const double p = RunSeconds({PLAIN_PRINT_PDF, year.text.string(), plainPdf}, options);
        velmarl += v;
        plain += p;
        state.SetIterationTime(v);
    }
    state.counters["velmarl_ms"] = velmarl * 1000 / state.iterations();
    state.counters["plain_qt_ms"] = plain * 1000 / state.iterations();
    state.counters["ratio"] = velmarl / plain;
    state.counters["text_KB"] = year.textBytes / 1e3;
    state.counters["velmarl_pdf_KB"] = fs::file_size(velmarlPdf) / 1e3;
    state.counters["plain_pdf_KB"] = fs::file_size(plainPdf) / 1e3;
}

BENCHMARK(BM_PrintPdfBesidePlainQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
