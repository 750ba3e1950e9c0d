// main() of the tests that need windows or text: one application object of the
// window layer on Qt's offscreen platform, so that the tests run headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/windows/application.h"

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!platform::InitApplication(argc, argv))
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
