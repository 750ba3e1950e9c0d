// Settings, program and instance directories of their own for each test, and
// the program-wide state back to its start values.
#pragma once

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "platform/system/clock.h"
#include "platform/system/instances.h"
#include "platform/system/places.h"
#include "tests/support/temp_dir.h"

class AppTest : public ::testing::Test {
protected:
    testsupport::TempDir windows, program, instances;
    testsupport::ScopedEnv windowsEnv{kWindowsDirVariable, windows.Path()};
    testsupport::ScopedEnv programEnv{kProgramDirVariable, program.Path()};
    testsupport::ScopedEnv instancesEnv{platform::kInstanceDirVariable, instances.Path()};

    void SetUp() override {
        velmarl::DataPath.clear();
        velmarl::DayStart =
            std::string("0"); // not from a literal: GCC 12 warns falsely (-Wrestrict)
        velmarl::GridRowHeight = 4;
        velmarl::EditLock = false;
    }
    void TearDown() override {
        platform::ResetClock();
        platform::WithdrawAllTopLevelWindows();
    }
};
