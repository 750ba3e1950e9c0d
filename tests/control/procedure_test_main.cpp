// The controls get windows on Qt's off-screen platform.
#include <gtest/gtest.h>

#include "platform/windows/system_colors.h"

#include <cstdlib>

#include "platform/windows/application.h"

// fontconfig 2.14 loses a few bytes while parsing its configuration files;
// read by the leak checker of sanitized builds.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!platform::InitApplication(argc, argv))
        return 1;
    // The drawings the pixels are held against are in the classic colours.
    platform::UseSystemColors(platform::SystemColors::Classic);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
