/*
 * Checks the ini settings against a file in the fixture's windows directory: plain reads and
 * writes, the change from the old section layout, and runs between BeginSettings and EndSettings.
 * Outside a run, WriteIni puts a value in the file at once and ReadIni looks there. Inside a run,
 * reads come from what BeginSettings loaded plus the run's own writes, and the file changes at
 * EndSettings. Many checks compare whole file bytes, so line ends, comments and section order are
 * pinned as well as values.
 */
#include "app/model/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    // A round adds 3 characters or 7 UTF-8 bytes, so the path ends at 10 + 60 * 3 = 190 characters
    // and 430 bytes.
    for (int i = 0; i < 60; ++i)
        path += "/日記";
    WriteIni("COMMON", "DataPath", path);
    EXPECT_EQ(ReadIni("COMMON", "DataPath"), path);
    EXPECT_EQ(ReadIni("common", "datapath"), path);
}

TEST_F(Settings, MissingFileSectionOrKeyReadsEmpty) {
    // No file exists yet, so this covers the missing file; the write below creates it.
    EXPECT_EQ(ReadIni("COMMON", "DataPath"), "");
    WriteIni("COMMON", "TimeIns", "");
    EXPECT_EQ(windows.Read("VELMAR.INI"), "[COMMON]\r\nTimeIns=\r\n");
    // A key with no value reads like a missing one, so ReadIni can't tell the two apart.
    EXPECT_EQ(ReadIni("COMMON", "TimeIns"), "");
    EXPECT_EQ(ReadIni("COMMON", "Missing"), "");
    EXPECT_EQ(ReadIni("NONE", "TimeIns"), "");
}

TEST_F(Settings, WindowsDirIsThePlatformsWithoutSeparator) {
    EXPECT_EQ(velmarl::WindowsDir(), windows.Path());
}

// The JMR47092 section has no Height and no AllList, which shows what the migration does with
// absent values. The escaped path bytes are CP932, as stored in the file; the slash after \x4c
// ends the hex escape.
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
    // The result goes back under the lower-case name found there, not into a second VELMAR.INI.
    EXPECT_EQ(windows.Names(), std::vector<std::string>{"velmar.ini"});
    // VELMAR becomes COMMON, which also takes DataPath out of JMR47092; XKW81650 becomes VELORG
    // and the rest of JMR47092 becomes VMKYOU. The comment and the unknown section are dropped.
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
    // The section name alone doesn't mark the old layout: taking this file for it could lose
    // DayStart=2 from COMMON.
    const std::string file = "[VELMAR]\r\n\r\n[COMMON]\r\nDayStart=2\r\n";
    windows.Write("VELMAR.INI", file);
    velmarl::MigrateSettings();
    EXPECT_EQ(windows.Read("VELMAR.INI"), file);
}

TEST_F(Settings, AFailedUpgradeKeepsTheOldFile) {
    windows.Write("VELMAR.INI", kOldLayout);
    // Fails the one replacement by which the new layout would take the old file's place.
    platform::FailNextFileReplacements(1);
    velmarl::MigrateSettings();
    EXPECT_EQ(windows.Read("VELMAR.INI"), kOldLayout);
}

TEST_F(Settings, ARunReadsTheFileOnceAndWritesItOnceAtItsEnd) {
    windows.Write("VELMAR.INI",
                  "[COMMON]\r\nDayStart=3\r\n; a comment\r\n[VELMARL]\r\nTop= 10\r\n");
    velmarl::BeginSettings();
    // Another program of the family writes meanwhile: this run does not read again...
    windows.Write("VELMAR.INI", "[COMMON]\r\nDayStart=3\r\n; a comment\r\n[VELMARL]\r\nTop= 10\r\n"
                                "[VMKYOU]\r\nCalNum=2\r\n");
    EXPECT_EQ(ReadIni("COMMON", "DayStart"), "3");
    EXPECT_EQ(ReadIni("VMKYOU", "CalNum"), "");
    // The blank goes into the file as given, but ReadIni strips it: the file gets "Top= 20" and
    // the read gives "20".
    WriteIni("VELMARL", "Top", " 20");
    WriteIni("COMMON", "DayStart", "4");
    EXPECT_EQ(ReadIni("VELMARL", "Top"), "20") << "a value written reads back at once";
    EXPECT_NE(windows.Read("VELMAR.INI").find("Top= 10"), std::string::npos) << "not yet written";
    // ...and its one write keeps what the other program wrote.
    EXPECT_TRUE(velmarl::EndSettings().Ok());
    // EndSettings applies this run's two values to the file as it is now, not as it was loaded,
    // which is why the VMKYOU section written meanwhile survives.
    EXPECT_EQ(windows.Read("VELMAR.INI"), "[COMMON]\r\nDayStart=4\r\n; a comment\r\n[VELMARL]\r\n"
                                          "Top= 20\r\n[VMKYOU]\r\nCalNum=2\r\n");
    EXPECT_EQ(ReadIni("VMKYOU", "CalNum"), "2") << "outside a run: the file";
}

TEST_F(Settings, ARunThatSetsNothingWritesNothingAndAFailedWriteIsTold) {
    windows.Write("VELMAR.INI", "[COMMON]\nDayStart=3"); // LF and no line end: as it is
    velmarl::BeginSettings();
    EXPECT_EQ(ReadIni("COMMON", "DayStart"), "3");
    EXPECT_TRUE(velmarl::EndSettings().Ok());
    EXPECT_EQ(windows.Read("VELMAR.INI"), "[COMMON]\nDayStart=3");

    velmarl::BeginSettings();
    WriteIni("COMMON", "DayStart", "5");
    platform::FailNextFileReplacements(1);
    // The message names the file and the cause, and the old contents stay because the new ones
    // come in by replacement.
    const std::string failure = velmarl::EndSettings().Message();
    EXPECT_NE(failure.find("設定ファイル " + windows / "VELMAR.INI" + " を保存できませんでした"),
              std::string::npos)
        << failure;
    EXPECT_NE(failure.find("入出力エラー"), std::string::npos) << failure;
    EXPECT_EQ(windows.Read("VELMAR.INI"), "[COMMON]\nDayStart=3");
}

TEST_F(Settings, ASettingsFileThatIsALinkIsWrittenThroughIt) {
    testsupport::TempDir elsewhere;
    elsewhere.Write("shared.ini", "[COMMON]\r\nDayStart=3\r\n");
    // Replacing the link itself by a plain file would leave shared.ini with the old value, so the
    // write must follow the link.
    std::filesystem::create_symlink(elsewhere / "shared.ini", windows / "VELMAR.INI");
    velmarl::BeginSettings();
    WriteIni("COMMON", "DayStart", "2");
    EXPECT_TRUE(velmarl::EndSettings().Ok());
    EXPECT_TRUE(std::filesystem::is_symlink(windows / "VELMAR.INI"));
    EXPECT_EQ(elsewhere.Read("shared.ini"), "[COMMON]\r\nDayStart=2\r\n");

    // A link that leads nowhere is told and stays a link.
    std::filesystem::remove(elsewhere / "shared.ini");
    velmarl::BeginSettings();
    WriteIni("COMMON", "DayStart", "1");
    const std::string failure = velmarl::EndSettings().Message();
    EXPECT_NE(failure.find("シンボリックリンクの指す先がありません"), std::string::npos) << failure;
    EXPECT_TRUE(std::filesystem::is_symlink(windows / "VELMAR.INI"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "shared.ini"));
}

TEST(SettingsNumbers, NumericValueTakesTheLeadingNumber) {
    struct Case {
        const char *Text;
        double Value;
    };
    // Leading blanks and tabs are skipped, a sign must touch its digits ("- 3" gives 0), and
    // reading stops at the first character that doesn't fit, so "\t 12abc" gives 12.
    const Case cases[] = {{"", 0},      {"3", 3},   {" 4", 4},       {"\t 12abc", 12},
                          {"abc", 0},   {"-2", -2}, {"+5", 5},       {"2.5", 2.5},
                          {".5x", 0.5}, {"- 3", 0}, {"99999", 99999}};
    for (const Case &c : cases)
        EXPECT_EQ(velmarl::LeadingNumber(c.Text), c.Value) << c.Text;
    // A blank stands where a minus would, so numbers from NumberText need the blank skipping
    // tested above to be read back.
    EXPECT_EQ(velmarl::NumberText(4), " 4");
    EXPECT_EQ(velmarl::NumberText(0), " 0");
    EXPECT_EQ(velmarl::NumberText(-120), "-120");
}

} // namespace
