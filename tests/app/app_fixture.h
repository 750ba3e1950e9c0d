// Settings, program and instance directories of their own for each test, and
// program settings of its own.
#pragma once

#include <gtest/gtest.h>

#include "app/model/program_state.h"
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
    velmarl::ProgramState state; // what start-up sets and the menus change, fresh for each test

    void TearDown() override {
        platform::ResetClock();
        platform::WithdrawAllTopLevelWindows();
    }
};
