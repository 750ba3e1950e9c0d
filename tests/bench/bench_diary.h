// What the whole-process benchmarks share: a temporary folder of their own
// with the settings, program, instance and data folders velmarl is pointed
// at; month files and to-do files written as velmarl writes them (the same
// text every day, or random everyday phrases); and one run
// of a program to its end, timed, with its peak resident size.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/model/date_text.h"
#include "app/model/month_file.h"
#include "platform/system/cp932.h"

namespace bench {

namespace fs = std::filesystem;

// A fresh folder under the temporary directory, removed with all it holds.
class TempFolder {
public:
    explicit TempFolder(const std::string &prefix) {
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const fs::path &Path() const { return path_; }

private:
    fs::path path_;
};

inline const char *const kDayText = "朝、雨。午後から晴れて、夕方に散歩をした。\r\n会議 10:00\r\n";

// The month file of m in velmarl's format; its bytes.
inline std::string WriteMonth(const fs::path &dataDir, const velmarl::MonthFile &m) {
    const std::string bytes = velmarl::MonthFileBytes(m);
    std::ofstream(dataDir / velmarl::MonthFileName(m.Year, m.Month), std::ios::binary) << bytes;
    return bytes;
}

// Every month of the years, each day holding dayText (UTF-8).
inline void WriteMonths(const fs::path &dataDir, int firstYear, int lastYear,
                        const std::string &dayText = kDayText) {
    for (int year = firstYear; year <= lastYear; ++year)
        for (int month = 1; month <= 12; ++month) {
            velmarl::MonthFile m;
            velmarl::ResetMonth(m, year, month, velmarl::DaysOfMonth(year, month));
            for (int d = 1; d <= m.Days; ++d)
                m.DayText[d] = dayText;
            WriteMonth(dataDir, m);
        }
}

// Phrases of everyday entries, with the forms a search folds (half-width
// katakana, full-width and upper-case Latin letters).
inline const char *const kPhrases[] = {"朝、雨。",
                                       "午後から晴れて、夕方に散歩をした。",
                                       "会議 10:00〜11:30、資料を直す。",
                                       "駅前の本屋で新しい文庫本を二冊買った。",
                                       "夜は友人と食事。",
                                       "ｶﾀｶﾅの看板が目に入る。",
                                       "体調はまあまあ。",
                                       "Tokyo 出張の準備。",
                                       "ＡＢＣ社の見積もりを確認。",
                                       "公園の桜がほぼ満開になっていた。",
                                       "洗濯、掃除、買い物。",
                                       "電車が遅れて三十分待った。",
                                       "母から電話があり、来月の予定を話した。",
                                       "読書: 夏目漱石『こころ』を読み返す。",
                                       "庭の手入れをして、トマトの苗を植えた。",
                                       "新しいプロジェクトの打ち合わせ。"};

// How a phrase diary's days look: each day MinLines..MaxLines lines of
// MinPhrases..MaxPhrases phrases, drawn from a generator seeded with Seed.
struct DiaryShape {
    unsigned Seed = 1;
    int MinLines = 1, MaxLines = 1;
    int MinPhrases = 1, MaxPhrases = 1;
};

struct WrittenDiary {
    std::vector<std::string> Files; // the month files, in date order
    std::uintmax_t Bytes = 0;       // their size in all
};

// Every month of firstYear..lastYear, each day lines of random phrases; the
// same shape gives the same files.
inline WrittenDiary WritePhraseDiary(const fs::path &dataDir, int firstYear, int lastYear,
                                     const DiaryShape &shape) {
    std::mt19937 random(shape.Seed);
    std::uniform_int_distribution<int> phrase(0, std::size(kPhrases) - 1),
        lines(shape.MinLines, shape.MaxLines), perLine(shape.MinPhrases, shape.MaxPhrases);
    WrittenDiary diary;
    for (int year = firstYear; year <= lastYear; ++year)
        for (int month = 1; month <= 12; ++month) {
            velmarl::MonthFile m;
            velmarl::ResetMonth(m, year, month, velmarl::DaysOfMonth(year, month));
            for (int d = 1; d <= m.Days; ++d)
                for (int l = lines(random); l > 0; --l) {
                    for (int p = perLine(random); p > 0; --p)
                        m.DayText[d] += kPhrases[phrase(random)];
                    m.DayText[d] += "\r\n";
                }
            diary.Bytes += WriteMonth(dataDir, m).size();
            diary.Files.push_back((dataDir / velmarl::MonthFileName(year, month)).string());
        }
    return diary;
}

inline void WriteCp932(const fs::path &file, const std::string &utf8) {
    std::ofstream(file, std::ios::binary) << platform::Utf8ToCp932(utf8).Bytes;
}

// The folders velmarl is pointed at: settings ("win", where VELMAR.INI is),
// program ("prog", Todo.txt), instances ("inst") and data ("data"). The
// settings name the data folder; extraSettings follows that section.
class DiaryPlace {
public:
    explicit DiaryPlace(const std::string &prefix, const std::string &extraSettings = {})
        : folder_(prefix) {
        for (const char *d : {"win", "prog", "inst", "data"})
            fs::create_directory(Root() / d);
        std::ofstream(Root() / "win" / "VELMAR.INI", std::ios::binary)
            << "[COMMON]\r\nDataPath=" << Data().string() << "/\r\n"
            << extraSettings;
    }
    const fs::path &Root() const { return folder_.Path(); }
    fs::path Data() const { return Root() / "data"; }
    fs::path Todo() const { return Root() / "prog" / "Todo.txt"; }

    // The environment that points velmarl here, as NAME=VALUE.
    std::vector<std::string> Environment() const {
        return {"VELMARL_WINDOWS_DIR=" + (Root() / "win").string(),
                "VELMARL_PROGRAM_DIR=" + (Root() / "prog").string(),
                "VELMARL_INSTANCE_DIR=" + (Root() / "inst").string()};
    }

private:
    TempFolder folder_;
};

struct ChildOptions {
    std::vector<std::string> environment; // NAME=VALUE, added to the benchmark's own
    std::vector<std::string> unset;       // names taken out of it
    bool quietStdout = false;
    bool quietStderr = true;
};

// Starts command (argv[0] a path, or a name looked up in PATH).
inline pid_t Spawn(const std::vector<std::string> &command, const ChildOptions &options = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string &name : options.unset)
            unsetenv(name.c_str());
        for (const std::string &e : options.environment)
            putenv(const_cast<char *>(e.c_str()));
        if (options.quietStdout)
            std::freopen("/dev/null", "w", stdout);
        if (options.quietStderr)
            std::freopen("/dev/null", "w", stderr);
        std::vector<char *> argv;
        for (const std::string &a : command)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

struct Run {
    int Status = -1; // the exit status; -1 when it did not exit by itself
    double Ms = 0;   // fork to the end of the wait
    long PeakKb = -1;
    bool Ok() const { return Status == 0; }
};

// One run to its end: its exit status, wall time and peak resident size.
inline Run RunToEnd(const std::vector<std::string> &command, const ChildOptions &options = {}) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(command, options);
    int status = 0;
    rusage usage{};
    Run run;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.PeakKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    return run;
}

// What a start-up run adds: the offscreen platform, the end after the first
// paint, and forms read from the program itself.
inline ChildOptions StartupRun(const DiaryPlace &place) {
    ChildOptions options;
    options.environment = place.Environment();
    options.environment.insert(options.environment.end(),
                               {"QT_QPA_PLATFORM=offscreen", "QMX_EXIT_AFTER_FIRST_PAINT=1"});
    options.unset = {"QMX_FORMS_DIR"};
    return options;
}

} // namespace bench
