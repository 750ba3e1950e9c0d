// Start-up of velmarl to its first painted main window, with a data directory
// of ten years of month files, beside a minimal Qt Widgets program showing one
// empty main window. Each iteration is one whole run of the program (both end
// after their first paint: QMX_EXIT_AFTER_FIRST_PAINT); peak_rss_kb is the
// largest resident size of a run. Both run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// One run to its end; the child's peak resident size in kilobytes, or -1.
long RunOnce(const std::vector<std::string> &command) {
    const Place &p = ThePlace();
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
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void Measure(benchmark::State &state, const std::vector<std::string> &command) {
    long peak = 0;
    for (auto _ : state) {
        const long rss = RunOnce(command);
        if (rss < 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        peak = std::max(peak, rss);
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peak);
}

void BM_StartupMinimalQtWindow(benchmark::State &state) {
    Measure(state, {MINIMAL_WINDOW});
}
BENCHMARK(BM_StartupMinimalQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_StartupVelmarl(benchmark::State &state) {
    Measure(state, {VELMARL, "--now", "1995/05/03 10:00"});
}
BENCHMARK(BM_StartupVelmarl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
