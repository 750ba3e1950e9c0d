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
    ScopedEnv instanceDir{platform::kInstanceDirVariable, dir.Path()};

    void TearDown() override { platform::WithdrawAllTopLevelWindows(); }

    // A process that publishes one window titled title, registers as program,
    // answers whether it sees another instance, and waits to be killed.
    pid_t StartOther(const std::string &title, const std::string &program, bool *sawAnother) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            static int window;
            platform::WithdrawAllTopLevelWindows(); // the parent's, copied by fork
            platform::PublishTopLevelWindow(&window, platform::kHostApplicationClass, title);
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
        std::sort(titles.begin(), titles.end());
        return titles;
    }
};

TEST_F(Instances, SeparateProcessesSeeEachOthersWindows) {
    static int own;
    platform::PublishTopLevelWindow(&own, platform::kHostApplicationClass, "Velmar Light");
    const pid_t other = StartOther("VMKYOU tab\there", "other", nullptr);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"VMKYOU tab\there", "Velmar Light"}));

    platform::PublishTopLevelWindow(&own, platform::kHostApplicationClass, "Renamed");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Renamed", "VMKYOU tab\there"}));
    platform::WithdrawTopLevelWindow(&own);
    EXPECT_EQ(Titles(), std::vector<std::string>{"VMKYOU tab\there"});

    Stop(other);
    EXPECT_TRUE(Titles().empty()); // the dead process's record is ignored
}

TEST_F(Instances, RecordsOfEndedProcessesAreIgnored) {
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
    bool otherProgramSaw = true;
    const pid_t unrelated = StartOther("x", "qmxother", &otherProgramSaw);
    EXPECT_FALSE(otherProgramSaw);
    Stop(later);
    Stop(unrelated);
}

} // namespace
