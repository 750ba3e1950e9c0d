// Large settings and to-do files. BM_SettingsStartAndExit reads the settings
// a start reads and writes what an exit writes, over a settings file of
// about 49 MB (another program's section holds the bulk). BM_StartWithTodo is
// one whole run of velmarl to its first painted window with a to-do file of
// the given size (offscreen, QMX_EXIT_AFTER_FIRST_PAINT).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/model/program_state.h"
#include "app/model/settings.h"
#include "app/model/startup.h"
#include "app/window/calendar_options.h"
#include "platform/system/cp932.h"
#include "platform/system/places.h"
#include "tests/bench/bench_diary.h"

namespace {

namespace fs = std::filesystem;

// The diary's folders; "bigwin" holds a settings file of about 49 MB of its own.
struct Place {
    bench::DiaryPlace diary{"qmx-bench"};
    fs::path root = diary.Root();
    Place() {
        fs::create_directory(root / "bigwin");
        std::ofstream ini(root / "bigwin" / "VELMAR.INI", std::ios::binary);
        ini << "[COMMON]\r\nDataPath=" << (root / "prog").string() << "/\r\nDayStart=0\r\n";
        ini << "[VMKYOU]\r\n";
        for (int i = 0; i < 1400000; ++i) // about 49 MB
            ini << "Entry" << i << "=予定の記録とその他の値 " << i << "\r\n";
        ini << "[VELMARL]\r\nTop= 600\r\nLeft= 900\r\nWidth= 12000\r\nHeight= 9000\r\n";
    }
};

Place &ThePlace() {
    static Place place;
    return place;
}

void BM_SettingsStartAndExit(benchmark::State &state) {
    const Place &p = ThePlace();
    ::setenv(kWindowsDirVariable, (p.root / "bigwin").c_str(), 1);
    ::setenv(kProgramDirVariable, (p.root / "prog").c_str(), 1);
    velmarl::ProgramState settings;
    for (auto _ : state) {
        velmarl::BeginSettings();
        velmarl::MigrateSettings();
        benchmark::DoNotOptimize(velmarl::StartupDataPath());
        benchmark::DoNotOptimize(velmarl::ReadDayStart());
        benchmark::DoNotOptimize(velmarl::ReadGridRowHeight());
        for (const char *key : {"Top", "Top", "Left", "Width", "Height"})
            benchmark::DoNotOptimize(velmarl::ReadIni("VELMARL", key));
        benchmark::DoNotOptimize(velmarl::ReadIni("COMMON", "TimeIns"));
        velmarl::WriteShutdownSettings(settings, {600, 900, 12000, 9000}, false);
        velmarl::WriteIni("VELMARL", "RokuyoAllYears", "False");
        velmarl::WriteIni("VELMARL", "PresentHolidays", "False");
        if (!velmarl::EndSettings().Ok())
            state.SkipWithError("the settings were not written");
    }
}
BENCHMARK(BM_SettingsStartAndExit)->Unit(benchmark::kMillisecond)->UseRealTime();

bool RunOnce(const std::string &todoBytes) {
    const Place &p = ThePlace();
    std::ofstream(p.diary.Todo(), std::ios::binary) << todoBytes;
    return bench::RunToEnd({VELMARL, "--now", "1995/05/03 10:00"}, bench::StartupRun(p.diary)).Ok();
}

// Lines of 40 characters, CP932.
std::string TodoBytes(std::size_t size) {
    const std::string line =
        platform::Utf8ToCp932("牛乳とパンを買う。郵便局で切手を買い、図書館に本を返す。\r\n").Bytes;
    std::string out;
    out.reserve(size + line.size());
    while (out.size() < size)
        out += line;
    return out;
}

void BM_StartWithTodo(benchmark::State &state) {
    const std::string bytes = TodoBytes(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state)
        if (!RunOnce(bytes)) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
    state.counters["todo_kb"] = static_cast<double>(state.range(0));
}
// 4096 KB is past the largest to-do file the box takes: the refusal.
BENCHMARK(BM_StartWithTodo)
    ->Arg(1)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(3584)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
