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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/date_text.h"
#include "app/month_file.h"
#include "platform/system/cp932.h"

namespace {

namespace fs = std::filesystem;

// Settings, program and data directories of the benchmark's own, filled once.
struct Place {
    fs::path root;
    Place() {
        std::string pattern = (fs::temp_directory_path() / "qmx-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        for (const char *d : {"win", "prog", "inst", "data"})
            fs::create_directory(root / d);
        std::ofstream(root / "win" / "VELMAR.INI", std::ios::binary)
            << "[COMMON]\r\nDataPath=" << (root / "data").string() << "/\r\n";
        for (int year = 1990; year < 2000; ++year)
            for (int month = 1; month <= 12; ++month) {
                velmarl::MonthFile m;
                velmarl::ResetMonth(m, year, month, velmarl::DaysOfMonth(year, month));
                for (int d = 1; d <= m.Days; ++d)
                    m.DayText[d] = "朝、雨。午後から晴れて、夕方に散歩をした。\r\n会議 10:00\r\n";
                std::ofstream(root / "data" / velmarl::MonthFileName(year, month), std::ios::binary)
                    << velmarl::MonthFileBytes(m);
            }
        std::ofstream(root / "prog" / "Todo.txt", std::ios::binary)
            << platform::Utf8ToCp932("買い物\r\n牛乳\r\n").Bytes;
    }
    ~Place() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Place &ThePlace() {
    static Place place;
    return place;
}

struct Run {
    double Ms = 0; // fork to the end of the wait
    long PeakKb = -1;
};

// One run to its end: its wall time, and its peak resident size in kilobytes
// (-1 when it did not end cleanly).
Run RunOnce(const std::vector<std::string> &command) {
    const Place &p = ThePlace();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QMX_EXIT_AFTER_FIRST_PAINT", "1", 1);
        setenv("VELMARL_WINDOWS_DIR", (p.root / "win").c_str(), 1);
        setenv("VELMARL_PROGRAM_DIR", (p.root / "prog").c_str(), 1);
        setenv("VELMARL_INSTANCE_DIR", (p.root / "inst").c_str(), 1);
        unsetenv("QMX_FORMS_DIR");
        std::freopen("/dev/null", "w", stderr);
        std::vector<char *> argv;
        for (const std::string &a : command)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    Run run;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return run;
    run.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.PeakKb = usage.ru_maxrss;
    return run;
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
    return {
        PLAIN_WINDOW, (ThePlace().root / "data").string(), kWindowWidth, kWindowHeight, "1995", "5",
        "3"};
}

void Measure(benchmark::State &state, const std::vector<std::string> &command) {
    long peak = 0;
    for (auto _ : state) {
        const long rss = RunOnce(command).PeakKb;
        if (rss < 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        peak = std::max(peak, rss);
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
            const Run run = RunOnce(p.command);
            if (run.PeakKb < 0) {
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
