// Text needs a GUI application; the offscreen platform keeps the tests headless.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/windows/system_colors.h"

// fontconfig 2.14 loses a few bytes while parsing its configuration files;
// read by the leak checker of sanitized builds.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The drawings the pixels are held against are in the classic colours.
    platform::UseSystemColors(platform::SystemColors::Classic);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
