// main() of the tests of forms: the forms runtime started once on Qt's
// offscreen platform; a test program built with QMX_APP_FORMS_DIR finds the
// program's own form descriptions there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/services.h"

int main(int argc, char **argv) {
    // Started by the previous-instance test as a later copy of a program:
    // answers 10 when it sees an earlier one, 11 when not.
    if (const char *program = std::getenv("QMX_FORMS_TEST_PROGRAM"))
        return forms::PrevInstance(program) ? 10 : 11;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifdef QMX_APP_FORMS_DIR
    setenv("QMX_FORMS_DIR", QMX_APP_FORMS_DIR, 1);
#endif
    testing::InitGoogleTest(&argc, argv);
    if (!forms::StartRuntime(argc, argv))
        return 2;
    const int status = RUN_ALL_TESTS();
    // A test that asks for a missing property on purpose takes it back itself.
    const std::vector<std::string> unknown = forms::TakeUnknownProperties();
    for (const std::string &property : unknown)
        std::fprintf(stderr, "forms: no such property: %s\n", property.c_str());
    return unknown.empty() ? status : 1;
}
