#include "app/settings.h"

#include <gtest/gtest.h>

#include "platform/system/files.h"
#include "platform/system/profile.h"
#include "tests/app/app_fixture.h"

namespace {

using velmarl::ReadIni;
using velmarl::WriteIni;

using Settings = AppTest;

TEST_F(Settings, ReadIniGivesALongValueWhole) {
    // Beyond the 127 characters the original cut at, and many bytes per character.
    std::string path = "/home/user";
    for (int i = 0; i < 60; ++i)
        path += "/日記";
    WriteIni("COMMON", "DataPath", path);
    EXPECT_EQ(ReadIni("COMMON", "DataPath"), path);
    EXPECT_EQ(ReadIni("common", "datapath"), path);
}

TEST_F(Settings, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(ReadIni("COMMON", "DataPath"), "");
    WriteIni("COMMON", "TimeIns", "");
    EXPECT_EQ(windows.Read("VELMAR.INI"), "[COMMON]\r\nTimeIns=\r\n");
    EXPECT_EQ(ReadIni("COMMON", "TimeIns"), "");
    EXPECT_EQ(ReadIni("COMMON", "Missing"), "");
    EXPECT_EQ(ReadIni("NONE", "TimeIns"), "");
}

TEST_F(Settings, WindowsDirIsThePlatformsWithoutSeparator) {
    EXPECT_EQ(velmarl::WindowsDir(), windows.Path());
}

constexpr char kOldLayout[] = "[VELMAR]\r\n"
                              "TimeIns=True\r\n"
                              "DayStart=3\r\n"
                              "[XKW81650]\r\n"
                              "Top=100\r\n"
                              "Left=200\r\n"
                              "Width=3000\r\n"
                              "Height=4000\r\n"
                              "; a comment that goes with the old layout\r\n"
                              "[JMR47092]\r\n"
                              "Top=10\r\n"
                              "Left=20\r\n"
                              "Width=30\r\n"
                              "DataPath=/home/u/\x93\xfa\x8b\x4c/\r\n" // 日記
                              "CalNum=3\r\n"
                              "SchOn=True\r\n"
                              "[SOMETHINGELSE]\r\n"
                              "x=1\r\n";

TEST_F(Settings, MigrateSettingsLeavesExactlyTheThreeNewSections) {
    windows.Write("velmar.ini", kOldLayout); // as copied from the original platform
    velmarl::MigrateSettings();
    EXPECT_EQ(windows.Names(), std::vector<std::string>{"velmar.ini"});
    EXPECT_EQ(windows.Read("velmar.ini"), "[COMMON]\r\n"
                                          "TimeIns=True\r\n"
                                          "DayStart=3\r\n"
                                          "DataPath=/home/u/\x93\xfa\x8b\x4c/\r\n"
                                          "\r\n"
                                          "[VELORG]\r\n"
                                          "Top=100\r\n"
                                          "Left=200\r\n"
                                          "Width=3000\r\n"
                                          "Height=4000\r\n"
                                          "\r\n"
                                          "[VMKYOU]\r\n"
                                          "Top=10\r\n"
                                          "Left=20\r\n"
                                          "Width=30\r\n"
                                          "Height=\r\n" // empty values are copied too
                                          "CalNum=3\r\n"
                                          "SchOn=True\r\n"
                                          "AllList=\r\n");
    platform::ProfileDocument doc;
    platform::ReadProfileDocument(windows / "velmar.ini", doc);
    EXPECT_EQ(doc.Sections(), (std::vector<std::string>{"COMMON", "VELORG", "VMKYOU"}));

    const std::string upgraded = windows.Read("velmar.ini");
    velmarl::MigrateSettings(); // the new layout is left alone
    EXPECT_EQ(windows.Read("velmar.ini"), upgraded);
}

TEST_F(Settings, AnEmptyVelmarSectionIsNotTheOldLayout) {
    const std::string file = "[VELMAR]\r\n\r\n[COMMON]\r\nDayStart=2\r\n";
    windows.Write("VELMAR.INI", file);
    velmarl::MigrateSettings();
    EXPECT_EQ(windows.Read("VELMAR.INI"), file);
}

TEST_F(Settings, AFailedUpgradeKeepsTheOldFile) {
    windows.Write("VELMAR.INI", kOldLayout);
    platform::FailNextFileReplacements(1);
    velmarl::MigrateSettings();
    EXPECT_EQ(windows.Read("VELMAR.INI"), kOldLayout);
}

TEST(SettingsNumbers, NumericValueTakesTheLeadingNumber) {
    struct Case {
        const char *Text;
        double Value;
    };
    const Case cases[] = {{"", 0},      {"3", 3},   {" 4", 4},       {"\t 12abc", 12},
                          {"abc", 0},   {"-2", -2}, {"+5", 5},       {"2.5", 2.5},
                          {".5x", 0.5}, {"- 3", 0}, {"99999", 99999}};
    for (const Case &c : cases)
        EXPECT_EQ(velmarl::LeadingNumber(c.Text), c.Value) << c.Text;
    EXPECT_EQ(velmarl::NumberText(4), " 4");
    EXPECT_EQ(velmarl::NumberText(0), " 0");
    EXPECT_EQ(velmarl::NumberText(-120), "-120");
}

} // namespace
