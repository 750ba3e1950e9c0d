/*
 * Exercises the registry through which separate processes find each other's top-level windows and
 * decide which instance of a program came first. Each test points the registry at a temporary
 * directory, forks real processes that publish or register there, and compares what parent and
 * child see. Helper children report over a pipe and then pause, so their registration holds until
 * the parent kills them. Records left by dead processes must count for nothing.
 */
#include "platform/system/instances.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

class Instances : public ::testing::Test {
protected:
    TempDir dir;
    // Built after dir, whose path it needs, and destroyed before it, so the variable is dealt with
    // while the directory object still exists.
    ScopedEnv instanceDir{platform::kInstanceDirVariable, dir.Path()};

    // Runs before the fixture's members are destroyed, so windows are withdrawn while the variable
    // still names this test's directory.
    void TearDown() override { platform::WithdrawAllTopLevelWindows(); }

    // A process that publishes one window titled title, registers as program,
    // answers whether it sees another instance, and waits to be killed.
    pid_t StartOther(const std::string &title, const std::string &program, bool *sawAnother) {
        // The pipe is a handshake: StartOther returns only once the child has published,
        // registered and asked, so callers need no sleeps.
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            static int window;
            platform::WithdrawAllTopLevelWindows(); // the parent's, copied by fork
            platform::PublishTopLevelWindow(&window, platform::kHostApplicationClass, title);
            // Registering comes before asking, because the answer depends on the order in which
            // processes registered.
            platform::RegisterProgramInstance(program);
            const char answer = platform::AnotherInstanceRunning(program) ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        // Callers that only need the other process to exist pass nullptr.
        if (sawAnother)
            *sawAnother = answer == 'y';
        return pid;
    }

    static void Stop(pid_t pid) {
        ::kill(pid, SIGKILL); // no chance to clean up: its record stays behind
        ::waitpid(pid, nullptr, 0);
    }

    static std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (const auto &w : platform::RunningTopLevelWindows())
            titles.push_back(w.Title);
        // Sorting makes the result independent of the order in which records are found. It goes by
        // bytes, so "VMKYOU" precedes "Velmar" ('M' is 4D, 'e' is 65).
        std::sort(titles.begin(), titles.end());
        return titles;
    }
};

TEST_F(Instances, SeparateProcessesSeeEachOthersWindows) {
    static int own;
    platform::PublishTopLevelWindow(&own, platform::kHostApplicationClass, "Velmar Light");
    // The tab in the title matters because tabs also separate the fields of a window line in a
    // record; the title must come back whole.
    const pid_t other = StartOther("VMKYOU tab\there", "other", nullptr);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"VMKYOU tab\there", "Velmar Light"}));

    // Publishing again under the same address replaces the title instead of adding a second
    // window.
    platform::PublishTopLevelWindow(&own, platform::kHostApplicationClass, "Renamed");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Renamed", "VMKYOU tab\there"}));
    platform::WithdrawTopLevelWindow(&own);
    EXPECT_EQ(Titles(), std::vector<std::string>{"VMKYOU tab\there"});

    Stop(other);
    EXPECT_TRUE(Titles().empty()); // the dead process's record is ignored
}

TEST_F(Instances, RecordsOfEndedProcessesAreIgnored) {
    // Forking and reaping a child yields a process id that was real but belongs to an ended
    // process.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    dir.Write(std::to_string(pid) + ".rec",
              "velmarl-instance 1\npid " + std::to_string(pid) + " 1\nprogram velmarl\nwindow\t" +
                  platform::kHostApplicationClass + "\tVelmar Light\n");
    dir.Write("garbage.rec", "\xff\xfe not a record");
    EXPECT_TRUE(platform::RunningTopLevelWindows().empty());
    EXPECT_FALSE(platform::AnotherInstanceRunning("velmarl"));
}

TEST_F(Instances, OnlyTheLaterOfTwoInstancesSeesAnother) {
    platform::RegisterProgramInstance("velmarl");
    bool childSaw = false;
    const pid_t later = StartOther("Velmar Light", "velmarl", &childSaw);
    EXPECT_TRUE(childSaw);
    EXPECT_FALSE(platform::AnotherInstanceRunning("velmarl")); // this one started first
    // Starts as true so that the expected false can only come from the child's answer.
    bool otherProgramSaw = true;
    const pid_t unrelated = StartOther("x", "qmxother", &otherProgramSaw);
    EXPECT_FALSE(otherProgramSaw);
    Stop(later);
    Stop(unrelated);
}

// Processes started at one moment (released together from a pipe), each
// registering and asking at once: exactly one of them goes on, every time.
TEST_F(Instances, OfProgramsStartedTogetherExactlyOneGoesOn) {
    constexpr int kRounds = 40, kProcesses = 4;
    for (int round = 0; round < kRounds; ++round) {
        TempDir roundDir;
        ScopedEnv roundEnv{platform::kInstanceDirVariable, roundDir.Path()};
        // Nothing is written to go. A read on it returns at end of file, which needs every copy of
        // the write end closed, hence each child closes its own first.
        int go[2], answers[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(answers), 0);
        std::vector<pid_t> pids;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                char c;
                (void)::read(go[0], &c, 1); // returns when the parent closes its end
                platform::WithdrawAllTopLevelWindows();
                platform::RegisterProgramInstance("velmarl");
                const char answer = platform::AnotherInstanceRunning("velmarl") ? 'y' : 'n';
                (void)::write(answers[1], &answer, 1);
                ::pause();
                ::_exit(0);
            }
            pids.push_back(pid);
        }
        ::close(go[0]);
        ::close(answers[1]);
        ::close(go[1]); // all start now
        int goingOn = 0;
        for (int i = 0; i < kProcesses; ++i) {
            char answer = 0;
            ASSERT_EQ(::read(answers[0], &answer, 1), 1);
            goingOn += answer == 'n';
        }
        ::close(answers[0]);
        EXPECT_EQ(goingOn, 1) << "round " << round;
        // The children are stopped only after all answers are in; an earlier death could free the
        // election and let a second process go on.
        for (pid_t pid : pids)
            Stop(pid);
    }
}

TEST_F(Instances, TheElectionIsFreeAgainWhenTheInstanceDies) {
    bool childSaw = true;
    const pid_t first = StartOther("Velmar Light", "velmarl", &childSaw);
    EXPECT_FALSE(childSaw);
    platform::RegisterProgramInstance("velmarl");
    // The parent registered second, so it sees the first instance; after that one is killed, the
    // same question gives the opposite answer without registering again.
    EXPECT_TRUE(platform::AnotherInstanceRunning("velmarl"));
    Stop(first); // killed: the system drops its lock
    EXPECT_FALSE(platform::AnotherInstanceRunning("velmarl"));
}

} // namespace
