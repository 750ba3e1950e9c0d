// Start-up of velmarl to its first painted main window, with a data directory
// of ten years of month files, beside two plain Qt Widgets programs: one
// showing an empty main window, and one showing the diary's window (three
// month calendars, a to-do box, a date box and the 31 x 2 day grid, the month
// read through iconv), the same job as velmarl's. Each iteration is one whole
// run of a program (each ends after its first paint:
// QMX_EXIT_AFTER_FIRST_PAINT); peak_rss_kb is the largest resident size of a
// run. All run on the offscreen platform. BM_StartupSideBySide runs the three
// in turns and gives velmarl's ratios to each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/bench/bench_diary.h"

namespace {

// Ten years of a full diary and a short to-do list.
bench::DiaryPlace &ThePlace() {
    static bench::DiaryPlace place("qmx-bench");
    static const bool filled = [] {
        bench::WriteMonths(place.Data(), 1990, 1999);
        bench::WriteCp932(place.Todo(), "買い物\r\n牛乳\r\n");
        return true;
    }();
    (void)filled;
    return place;
}

bench::Run RunOnce(const std::vector<std::string> &command) {
    return bench::RunToEnd(command, bench::StartupRun(ThePlace()));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The size of velmarl's window when the settings name none.
constexpr const char *kWindowWidth = "640", *kWindowHeight = "480";

const std::vector<std::string> kMinimal = {MINIMAL_WINDOW};
const std::vector<std::string> kVelmarl = {VELMARL, "--now", "1995/05/03 10:00"};
std::vector<std::string> PlainCommand() {
    return {PLAIN_WINDOW, ThePlace().Data().string(), kWindowWidth, kWindowHeight, "1995", "5",
            "3"};
}

void Measure(benchmark::State &state, const std::vector<std::string> &command) {
    long peak = 0;
    for (auto _ : state) {
        const bench::Run run = RunOnce(command);
        if (!run.Ok()) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        peak = std::max(peak, run.PeakKb);
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peak);
}

void BM_StartupMinimalQtWindow(benchmark::State &state) {
    Measure(state, kMinimal);
}
BENCHMARK(BM_StartupMinimalQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_StartupPlainDiaryWindow(benchmark::State &state) {
    Measure(state, PlainCommand());
}
BENCHMARK(BM_StartupPlainDiaryWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_StartupVelmarl(benchmark::State &state) {
    Measure(state, kVelmarl);
}
BENCHMARK(BM_StartupVelmarl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The three taking turns run by run, so that all meet the same load of the
// machine: the medians of their times, the largest peaks, and velmarl's ratios
// to the empty window and to the plain program doing the same job.
void BM_StartupSideBySide(benchmark::State &state) {
    struct Program {
        const char *name;
        std::vector<std::string> command;
        std::vector<double> ms;
        long peakKb = 0;
    };
    Program programs[] = {{"minimal", kMinimal, {}, 0},
                          {"plain", PlainCommand(), {}, 0},
                          {"velmarl", kVelmarl, {}, 0}};
    for (auto _ : state) {
        for (Program &p : programs) {
            const bench::Run run = RunOnce(p.command);
            if (!run.Ok()) {
                state.SkipWithError((std::string(p.name) + " did not end cleanly").c_str());
                return;
            }
            p.ms.push_back(run.Ms);
            p.peakKb = std::max(p.peakKb, run.PeakKb);
        }
    }
    const Program &velmarl = programs[2];
    const double velmarlMs = Median(velmarl.ms);
    for (const Program &p : programs) {
        const double ms = Median(p.ms);
        state.counters[std::string(p.name) + "_ms"] = ms;
        state.counters[std::string(p.name) + "_peak_kb"] = static_cast<double>(p.peakKb);
        if (&p == &velmarl)
            continue;
        state.counters[std::string("time_ratio_to_") + p.name] = ms > 0 ? velmarlMs / ms : 0;
        state.counters[std::string("peak_ratio_to_") + p.name] =
            p.peakKb > 0 ? static_cast<double>(velmarl.peakKb) / static_cast<double>(p.peakKb) : 0;
    }
}
BENCHMARK(BM_StartupSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

} // namespace

BENCHMARK_MAIN();
