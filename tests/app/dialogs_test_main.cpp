// The dialogs and menu commands run on the offscreen platform, with the
// program's own form descriptions and one application object.
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/forms/forms.h"

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QMX_FORMS_DIR", QMX_APP_FORMS_DIR, 1);
    testing::InitGoogleTest(&argc, argv);
    if (!forms::StartRuntime(argc, argv))
        return 2;
    return RUN_ALL_TESTS();
}
