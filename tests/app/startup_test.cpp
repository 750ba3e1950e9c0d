/*
 * Takes the program through its start and its end against temporary directories. RunStartup looks
 * at the published windows, which other processes can see: a second copy is told and ends, while a
 * related program leaves this one running with editing locked. A start that goes on fills the
 * fixture's state from the settings, decides on the data directory, and clears or renames what
 * broken-off saves left behind. WriteShutdownSettings puts the state back into the settings. Since
 * a published window outlasts the RunStartup call, tests that start repeatedly in one process
 * withdraw their windows in between, and tests of rival launches fork real processes.
 */
#include "app/model/startup.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/model/program_state.h"
#include "app/model/settings.h"
#include "platform/system/files.h"
#include "tests/app/app_fixture.h"
#include "tests/support/local_time.h"

namespace {

using platform::TopLevelWindowInfo;

using testsupport::At;

using Startup = AppTest;

// AdjustedNow steps the date back by one day when the hour is below the leading number of
// DayStart. With "3", 2:30 on 1 March 1995 becomes 28 February, while 3:00 stays on 1 March. The
// 2000 case crosses a leap day, and " 3 hours" at 2:00 on 1 January crosses the year.
TEST_F(Startup, TodayCountsHoursBeforeTheDayChangeAsTheDayBefore) {
    struct Case {
        const char *DayStart;
        LocalDateTime Now;
        int Y, M, D;
    };
    const Case cases[] = {
        {"3", At(1995, 3, 1, 2, 30), 1995, 2, 28},
        {"3", At(2000, 3, 1, 2, 59), 2000, 2, 29},
        {"3", At(1995, 3, 1, 3, 0), 1995, 3, 1},
        {"3", At(1995, 5, 5, 2, 59), 1995, 5, 4},
        {"0", At(1995, 1, 1, 0, 0), 1995, 1, 1},
        {" 3 hours", At(1995, 1, 1, 2, 0), 1994, 12, 31}, // the leading number counts
        {"", At(1995, 1, 1, 0, 0), 1995, 1, 1},
    };
    for (const Case &c : cases) {
        state.DayStart = c.DayStart;
        platform::SetClock(c.Now);
        const LocalDateTime today = velmarl::AdjustedNow(state.DayStart);
        EXPECT_EQ(today.Year, c.Y) << c.DayStart;
        EXPECT_EQ(today.Month, c.M) << c.DayStart;
        EXPECT_EQ(today.Day, c.D) << c.DayStart;
        EXPECT_EQ(today.Hour, c.Now.Hour); // only the date moves
    }
}

TEST_F(Startup, TheDayChangeHourCountsFromTheFirstDayShown) {
    velmarl::WriteIni("COMMON", "DayStart", "3");
    platform::SetClock(At(1995, 3, 1, 2, 30));
    std::vector<std::string> told;
    ASSERT_EQ(velmarl::RunStartup(state, [&](const std::string &m) { told.push_back(m); }),
              velmarl::StartupOutcome::Run);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(state.DayStart, "3");
    EXPECT_EQ(velmarl::AdjustedNow(state.DayStart).Month, 2);
    EXPECT_EQ(velmarl::AdjustedNow(state.DayStart).Day, 28);
    EXPECT_FALSE(state.EditLock);
}

TEST(FamilyCheck, CountingRules) {
    const std::string host = platform::kHostApplicationClass;
    struct Case {
        std::vector<TopLevelWindowInfo> Windows;
        int Count;
    };
    // A count of 2 can come from two windows or from two words in one title. Titles are split at
    // blanks and a word counts when it lies within a family name, ignoring case: "vel" is inside
    // VELMAR, but VELMARVMKYOU is inside no family name.
    const Case cases[] = {
        {{{host, "Velmar Light", 1, ""}}, 1}, // LIGHT is no family word
        {{{host, "Velmar Light", 1, ""}, {host, "Velmar Light", 2, ""}}, 2}, // not deduplicated
        {{{host, "VMKYOU", 1, ""}, {host, "Velmar Light", 2, ""}}, 2},
        {{{host, "vel", 1, ""}, {host, "Cal", 2, ""}}, 2}, // substrings count
        {{{host, "  VELMAR   VELBIO  ", 1, ""}}, 2},       // empty words do not
        {{{"Other", "VELMAR", 1, ""}, {host + "Child", "VELMAR", 2, ""}},
         1},                                  // class contains the host's
        {{{host, "VELMARVMKYOU", 1, ""}}, 0}, // must occur whole
        {{{host, "Notepad", 1, ""}}, 0},
        {{}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(velmarl::CountFamilyWindows(c.Windows), c.Count);
}

// Runs body in a process of its own, started now; returns what it wrote.
// With wait false the process stays alive (after writing) until killed.
std::pair<pid_t, std::string> InChild(const std::function<std::string()> &body, bool wait) {
    // The pipe carries the result back, because what the child changes in memory stays in the
    // child's copy.
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        platform::WithdrawAllTopLevelWindows(); // the parent's, copied by fork
        // The newline marks the end of the answer for the parent's read loop, so a newline within
        // body's own text would cut the answer short.
        const std::string out = body() + "\n";
        (void)::write(pipeFds[1], out.data(), out.size());
        ::close(pipeFds[1]);
        // A paused child keeps its published window in place for others to find. _exit skips the
        // exit handlers and destructors copied from the test process.
        if (!wait)
            ::pause();
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end above; otherwise a child that died without writing
    // would leave this read waiting forever instead of at end of file.
    std::string out;
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        out += c;
    ::close(pipeFds[0]);
    // Without wait, the caller must kill and reap the returned pid.
    if (wait)
        ::waitpid(pid, nullptr, 0);
    return {pid, out};
}

TEST_F(Startup, ASecondLaunchIsToldTwiceAndEnds) {
    // InChild returns after reading "running", so the first window is published before the second
    // launch looks.
    const auto [first, ignored] = InChild(
        [] {
            velmarl::PublishApplicationWindow();
            return std::string("running");
        },
        false);
    const auto [second, told] = InChild(
        [this] {
            std::string told;
            const auto outcome =
                velmarl::RunStartup(state, [&](const std::string &m) { told += m + "|"; });
            return told + (outcome == velmarl::StartupOutcome::End ? "end" : "run");
        },
        true);
    EXPECT_EQ(told, std::string(velmarl::kFamilyRunningMessage) + "|" +
                        velmarl::kAlreadyRunningMessage + "|end");
    EXPECT_TRUE(windows.Names().empty()); // ended without touching the settings

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    // The killed process had no chance to withdraw its window, yet the window of a dead process no
    // longer counts.
    std::vector<std::string> messages;
    EXPECT_EQ(velmarl::RunStartup(state, [&](const std::string &m) { messages.push_back(m); }),
              velmarl::StartupOutcome::Run);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Startup, AFamilyProgramRunningLocksEditing) {
    static int sibling;
    platform::PublishTopLevelWindow(&sibling, platform::kHostApplicationClass, "VMKYOU");
    std::vector<std::string> told;
    EXPECT_EQ(velmarl::RunStartup(state, [&](const std::string &m) { told.push_back(m); }),
              velmarl::StartupOutcome::Run);
    EXPECT_EQ(told, std::vector<std::string>{velmarl::kFamilyRunningMessage});
    EXPECT_TRUE(state.EditLock);
}

TEST_F(Startup, DataPathComesFromTheSettingsOrFallsBackToTheProgramDirectory) {
    testsupport::TempDir data, old;
    const std::string programDir = program.Path() + "/";
    struct Case {
        std::string Common, Old;
        std::string Expected;
    };
    // COMMON comes first, and the old section counts when COMMON is empty. A COMMON path that
    // can't be found goes straight to the program directory, even though the old one exists. A
    // closing slash is added where missing, not doubled.
    const Case cases[] = {
        {data.Path(), old.Path(), data.Path() + "/"},
        {data.Path() + "/", "", data.Path() + "/"},
        {"", old.Path(), old.Path() + "/"},
        {"", "", programDir},
        {data.Path() + "/missing", old.Path(), programDir}, // the lookup fails
        {"Z:\\DIARY\\", "", programDir},
    };
    for (const Case &c : cases) {
        velmarl::WriteIni("COMMON", "DataPath", c.Common);
        velmarl::WriteIni("JMR47092", "DataPath", c.Old);
        EXPECT_EQ(velmarl::StartupDataPath(), c.Expected) << c.Common;
    }
}

TEST_F(Startup, GridRowHeightFromTheSettings) {
    struct Case {
        const char *Value;
        int Lines;
    };
    // A missing, non-numeric, zero, negative or huge value gives the default of 4 lines; 9 is
    // still taken and 2.5 is cut to 2. The nullptr case must stay first, as later rounds leave a
    // value in the file.
    const Case cases[] = {{nullptr, 4}, {"0", 4}, {"-3", 4},  {"1", 1},   {" 6", 6},
                          {"8", 8},     {"9", 9}, {"abc", 4}, {"2.5", 2}, {"99999", 4}};
    for (const Case &c : cases) {
        if (c.Value)
            velmarl::WriteIni("VELMARL", "GridRowHeight", c.Value);
        EXPECT_EQ(velmarl::ReadGridRowHeight(), c.Lines) << (c.Value ? c.Value : "missing");
    }
}

TEST_F(Startup, ShutdownWritesTheSettingsInOrder) {
    state.GridRowHeight = 3;
    state.DayStart = "4";
    state.DataPath = "/home/u/日記/";
    velmarl::WriteShutdownSettings(state, {-15, 1200, 9000, 6000}, true);
    // Numbers go out with a blank in the place of a minus sign, while DayStart is text and goes
    // out as it is. The path is converted from UTF-8 to CP932.
    EXPECT_EQ(windows.Read("VELMAR.INI"), "[VELMARL]\r\n"
                                          "Top=-15\r\n"
                                          "Left= 1200\r\n"
                                          "Width= 9000\r\n"
                                          "Height= 6000\r\n"
                                          "GridRowHeight= 3\r\n"
                                          "\r\n"
                                          "[COMMON]\r\n"
                                          "TimeIns=True\r\n"
                                          "DayStart=4\r\n"
                                          "DataPath=/home/u/\x93\xfa\x8b\x4c/\r\n");
    EXPECT_EQ(velmarl::ReadGridRowHeight(), 3);
    EXPECT_EQ(velmarl::ReadDayStart(), "4");
}

// Two starts at the same moment, many times: exactly one runs, with editing
// allowed; the other is told and ends (whichever wins).
TEST_F(Startup, OfTwoStartsAtOnceExactlyOneRunsWithEditingAllowed) {
    for (int round = 0; round < 30; ++round) {
        testsupport::TempDir roundDir;
        testsupport::ScopedEnv roundEnv{platform::kInstanceDirVariable, roundDir.Path()};
        // go is the starting signal, and results carries one letter from each child.
        int go[2], results[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(results), 0);
        pid_t pids[2];
        for (pid_t &pid : pids) {
            pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                // The read blocks until the last write end of go is closed, which then wakes both
                // children with end of file at nearly the same time. That is why a child closes
                // its own copy first.
                char c;
                (void)::read(go[0], &c, 1);
                platform::WithdrawAllTopLevelWindows(); // the parent's, copied by fork
                const auto outcome = velmarl::RunStartup(state, [](const std::string &) {});
                // After reporting, the child pauses rather than exits: a winner that left at once
                // could let the slower one start as the sole copy, and the round would wrongly
                // show two runs.
                const char r = outcome == velmarl::StartupOutcome::End ? 'e'
                               : state.EditLock                        ? 'l'
                                                                       : 'r';
                (void)::write(results[1], &r, 1);
                ::pause();
                ::_exit(0);
            }
        }
        ::close(go[0]);
        ::close(results[1]);
        ::close(go[1]);
        std::string got;
        for (int i = 0; i < 2; ++i) {
            char r = 0;
            ASSERT_EQ(::read(results[0], &r, 1), 1);
            got += r;
        }
        ::close(results[0]);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, "er") << "round " << round << " (e ended, r runs, l runs locked)";
        for (pid_t pid : pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

TEST_F(Startup, AMissingDataDirectoryIsToldAndNeverReplacedSilently) {
    const std::string missing = program.Path() + "/unmounted/diary/";
    const std::string programDir = program.Path() + "/";
    for (const bool usesProgramDir : {false, true}) {
        velmarl::WriteIni("COMMON", "DataPath", missing);
        std::vector<std::string> asked, told;
        ASSERT_EQ(velmarl::RunStartup(
                      state, [&](const std::string &m) { told.push_back(m); },
                      [&](const std::string &q) {
                          asked.push_back(q);
                          return usesProgramDir;
                      }),
                  velmarl::StartupOutcome::Run);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find(missing), std::string::npos) << asked[0];
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(state.DataPath, usesProgramDir ? programDir : missing);
        EXPECT_EQ(state.EditLock, !usesProgramDir) << "read-only unless the user chose";
        // Shutdown writes state.DataPath back, so the missing path stays in the settings unless
        // the user chose the program directory; a later start can then find the diary once its
        // directory is back.
        velmarl::WriteShutdownSettings(state, {0, 0, 9000, 6000}, false);
        EXPECT_TRUE(velmarl::EndSettings().Ok());
        EXPECT_EQ(velmarl::ReadIni("COMMON", "DataPath"), usesProgramDir ? programDir : missing);
        EXPECT_FALSE(std::filesystem::exists(missing)) << "nothing made in its place";
        // Otherwise the next round could find this round's window and take itself for a second
        // copy.
        platform::WithdrawAllTopLevelWindows();
    }
    // Without a way to ask: read-only, and told so.
    velmarl::WriteIni("COMMON", "DataPath", missing);
    std::vector<std::string> told;
    ASSERT_EQ(velmarl::RunStartup(state, [&](const std::string &m) { told.push_back(m); }),
              velmarl::StartupOutcome::Run);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("読み取り専用"), std::string::npos) << told[0];
    EXPECT_TRUE(state.EditLock);
    EXPECT_EQ(state.DataPath, missing);
}

TEST_F(Startup, LeftoversOfACutOffSaveAreClearedOrNamedToTheUser) {
    // A child that ends at once and is reaped yields the pid of a finished process, which marks
    // the files named with it below as left behind rather than still being written.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string d = std::to_string(dead);
    // Temporary names have the form .name.pid.suffix. One that equals the saved file or is empty
    // can go; one with other content is kept under a visible name and told.
    program.Write("NI199505.VLM", "saved");
    program.Write(".NI199505.VLM." + d + ".aaaaaa", "saved");       // same: removed
    program.Write(".NI199506.VLM." + d + ".bbbbbb", "never saved"); // no file yet: kept
    program.Write(".Todo.txt." + d + ".cccccc", "");                // empty: removed
    windows.Write(".VELMAR.INI." + d + ".dddddd", "[COMMON]\r\n");  // no file yet: kept
    program.Write(".NI199505.VLM." + d + ".recovery", "an entry");  // from an ending
    // A month file that is a link: its temporaries lie beside its target.
    testsupport::TempDir elsewhere;
    elsewhere.Write("NI199507.VLM", "saved");
    elsewhere.Write(".NI199507.VLM." + d + ".eeeeee", "never saved"); // newer: kept
    ASSERT_EQ(::symlink((elsewhere / "NI199507.VLM").c_str(), (program / "NI199507.VLM").c_str()),
              0);
    std::vector<std::string> told;
    ASSERT_EQ(velmarl::RunStartup(state, [&](const std::string &m) { told.push_back(m); }),
              velmarl::StartupOutcome::Run);
    ASSERT_EQ(told.size(), 1u);
    const std::string &m = told[0];
    EXPECT_NE(m.find("保存できなかった編集中の内容"), std::string::npos) << m;
    EXPECT_NE(m.find(program / "NI199505.VLM.recovered-"), std::string::npos) << m;
    EXPECT_NE(m.find("保存の途中で終わった"), std::string::npos) << m;
    EXPECT_NE(m.find(program / "NI199506.VLM.unsaved-"), std::string::npos) << m;
    EXPECT_NE(m.find(windows / "VELMAR.INI.unsaved-"), std::string::npos) << m;
    EXPECT_NE(m.find(elsewhere / "NI199507.VLM.unsaved-"), std::string::npos) << m;
    for (const testsupport::TempDir *dir : {&program, &windows, &elsewhere})
        for (const std::string &name : dir->Names())
            EXPECT_NE(name[0], '.') << name << " left hidden";
    EXPECT_EQ(program.Read("NI199505.VLM"), "saved");

    // The next start has nothing to tell.
    platform::WithdrawAllTopLevelWindows();
    EXPECT_TRUE(velmarl::EndSettings().Ok());
    // m refers into told and must not be used from here on.
    told.clear();
    ASSERT_EQ(velmarl::RunStartup(state, [&](const std::string &m) { told.push_back(m); }),
              velmarl::StartupOutcome::Run);
    EXPECT_TRUE(told.empty());
}

} // namespace

namespace {

TEST_F(Startup, TheToDoFileIsFoundWhateverTheCaseOfItsName) {
    const std::string dir = velmarl::ProgramDir();
    EXPECT_EQ(dir, program.Path() + "/");
    EXPECT_EQ(velmarl::TodoFilePath(dir), dir + "Todo.txt");
    program.Write("TODO.TXT", "x");
    EXPECT_EQ(velmarl::TodoFilePath(dir), dir + "TODO.TXT");
}

} // namespace
