// velmarl --print-pdf of a year of entries (365 days, about 150 KB of text)
// beside a plain Qt program that lays out the same text (the diary as
// --export-text writes it) with QTextDocument and prints it to a PDF QPrinter.
// Each iteration is one whole run of each; "ratio" is velmarl's time over the
// plain program's, measured in the same run (the goal: at most 1.2).
// QMX_BENCH_VELMARL names another velmarl to measure (an older build, say).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/model/date_text.h"
#include "app/model/month_file.h"
#include "tests/bench/bench_diary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2025;

const char *const kPhrases[] = {"朝、雨。",
                                "午後から晴れて、夕方に散歩をした。",
                                "会議 10:00〜11:30、資料を直す。",
                                "駅前の本屋で新しい文庫本を二冊買った。",
                                "夜は友人と食事。",
                                "体調はまあまあ。",
                                "Tokyo 出張の準備。",
                                "公園の桜がほぼ満開になっていた。",
                                "洗濯、掃除、買い物。",
                                "電車が遅れて三十分待った。",
                                "母から電話があり、来月の予定を話した。",
                                "庭の手入れをして、トマトの苗を植えた。"};

struct Year {
    bench::DiaryPlace place{"qmx-bench-print"};
    fs::path text = place.Root() / "diary.txt";
    std::uintmax_t textBytes = 0;
    Year() {
        std::mt19937 random(23);
        std::uniform_int_distribution<int> phrase(0, std::size(kPhrases) - 1), lines(3, 7),
            perLine(1, 3);
        for (int month = 1; month <= 12; ++month) {
            velmarl::MonthFile m;
            velmarl::ResetMonth(m, kYear, month, velmarl::DaysOfMonth(kYear, month));
            for (int d = 1; d <= m.Days; ++d)
                for (int l = lines(random); l > 0; --l) {
                    for (int p = perLine(random); p > 0; --p)
                        m.DayText[d] += kPhrases[phrase(random)];
                    m.DayText[d] += "\r\n";
                }
            bench::WriteMonth(place.Data(), m);
        }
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
