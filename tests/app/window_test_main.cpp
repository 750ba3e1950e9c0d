// The main window's tests run on the offscreen platform, with one application object.
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/forms/forms.h"

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    if (!forms::StartRuntime(argc, argv))
        return 2;
    return RUN_ALL_TESTS();
}
