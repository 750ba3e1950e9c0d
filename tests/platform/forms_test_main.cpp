// Forms tests run on the offscreen platform, with one application object.
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/forms/services.h"

int main(int argc, char **argv) {
    // Started by the previous-instance test as a later copy of a program:
    // answers 10 when it sees an earlier one, 11 when not.
    if (const char *program = std::getenv("QMX_FORMS_TEST_PROGRAM"))
        return forms::PrevInstance(program) ? 10 : 11;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    if (!forms::StartRuntime(argc, argv))
        return 2;
    return RUN_ALL_TESTS();
}
