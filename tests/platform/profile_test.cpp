/*
 * Checks the INI file functions that read and write settings by section and key, along with the
 * parser that keeps a file's bytes intact. Tests put raw CP932 bytes into a temporary directory
 * standing in for the Windows directory, call the functions with UTF-8 text, and compare the value
 * or the file's exact bytes. Reads fall back to a default, while writes change just the lines
 * concerned or refuse and leave the file as it was.
 */
#include "platform/system/profile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/files.h"
#include "platform/system/places.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

class Profile : public ::testing::Test {
protected:
    TempDir dir;
    // The bare name "TEST.INI" is looked up in the directory named by this variable, so the tests
    // touch no real settings.
    ScopedEnv windowsDir{kWindowsDirVariable, dir.Path()};

    std::string Get(const char *section, const char *key, const char *def = "") {
        char buffer[256];
        // Asks for one key and returns the text up to the first NUL. Tests that need the returned
        // length or a list of names call the function directly.
        GetPrivateProfileString(section, key, def, buffer, sizeof buffer, "TEST.INI");
        return buffer;
    }
};

TEST_F(Profile, SectionsAndKeysMatchWithoutCaseAndValuesAreTrimmed) {
    // The path holds the CP932 bytes of 日記, which come back as UTF-8. The blanks before the value
    // and the blank and tab after it are dropped.
    dir.Write("TEST.INI", "[Common]\r\n  datapath =  /home/u/\x93\xfa\x8b\x4c \t\r\nEmpty=\r\n"
                          "[other]\r\nx=1\r\n");
    EXPECT_EQ(Get("COMMON", "DataPath"), "/home/u/日記");
    EXPECT_EQ(Get("common", "DATAPATH"), "/home/u/日記");
    // A key that is present but empty counts as found, so the default is not used.
    EXPECT_EQ(Get("COMMON", "Empty", "default"), "");
    EXPECT_EQ(Get("COMMON", "x", "default  "), "default"); // keys belong to their section
    EXPECT_EQ(Get("OTHER", "X"), "1");
}

TEST_F(Profile, TheSecondByteOfACharacterIsNotCaseFolded) {
    // ア is 83 41 and ヂ is 83 61: the same bytes but for the case of the second.
    dir.Write("TEST.INI", "[\x83\x41]\r\nk=a\r\n");
    EXPECT_EQ(Get("ア", "k"), "a");
    EXPECT_EQ(Get("ヂ", "k", "none"), "none");
    // A "]" as the second byte of a character (ゾ is 83 5D) does not end the name.
    dir.Write("TEST.INI", "[\x83\x5d\x83\x5d]\r\nk=b\r\n");
    EXPECT_EQ(Get("ゾゾ", "k"), "b");
}

TEST_F(Profile, AMissingFileReadsAsEmpty) {
    EXPECT_EQ(Get("COMMON", "DataPath"), "");
    EXPECT_EQ(Get("COMMON", "DataPath", "fallback"), "fallback");
    // Reading must not create the file it failed to find.
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(Profile, AWriteKeepsEveryOtherLineByteForByte) {
    const std::string before = "; settings\r\n"
                               "\r\n"
                               "[COMMON]\n" // a line end from another system
                               "DataPath=/old\r\n"
                               "odd line \xff\x82\r\n" // bytes that are not CP932
                               "TimeIns=True\r\n"
                               "\r\n"
                               "[VELMARL]\r\n"
                               "Top= 100\r";
    dir.Write("TEST.INI", before);
    EXPECT_TRUE(WritePrivateProfileString("common", "datapath", "/new/場所", "TEST.INI"));
    std::string expected = before;
    // The 13 characters are "DataPath=/old". The key keeps the spelling it has in the file
    // although the call wrote "datapath", and the new value is stored as CP932.
    expected.replace(expected.find("DataPath=/old"), 13, "DataPath=/new/\x8f\xea\x8f\x8a");
    EXPECT_EQ(dir.Read("TEST.INI"), expected);
}

TEST_F(Profile, ANewKeyGoesAfterTheLastKeyOfItsSection) {
    // The last line has no line end, so adding w to section B must first finish "y=2"; otherwise
    // both would run together on one line.
    dir.Write("TEST.INI", "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2");
    EXPECT_TRUE(WritePrivateProfileString("A", "z", "3", "TEST.INI"));
    EXPECT_TRUE(WritePrivateProfileString("B", "w", " 4", "TEST.INI"));
    // The new z stands before the blank line and the comment, which stay next to section B. The
    // blank in " 4" is written out, and it is reading that trims it.
    EXPECT_EQ(dir.Read("TEST.INI"), "[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\nw= 4\r\n");
    EXPECT_EQ(Get("B", "w"), "4");
}

TEST_F(Profile, AMissingSectionIsAddedAtTheEnd) {
    EXPECT_TRUE(WritePrivateProfileString("COMMON", "DayStart", "3", "TEST.INI"));
    EXPECT_EQ(dir.Read("TEST.INI"), "[COMMON]\r\nDayStart=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString("VELMARL", "Top", " 10", "TEST.INI"));
    // An empty string stores the key with no value, unlike nullptr, which removes the key.
    EXPECT_TRUE(WritePrivateProfileString("COMMON", "TimeIns", "", "TEST.INI"));
    EXPECT_EQ(dir.Read("TEST.INI"),
              "[COMMON]\r\nDayStart=3\r\nTimeIns=\r\n\r\n[VELMARL]\r\nTop= 10\r\n");
}

TEST_F(Profile, NullValueRemovesTheKeyAndNullKeyTheSection) {
    dir.Write("TEST.INI", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, "TEST.INI"));
    // With a null key the whole section goes, its header and z included.
    EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, "TEST.INI"));
    EXPECT_EQ(dir.Read("TEST.INI"), "[A]\r\ny=2\r\n");
}

TEST_F(Profile, KeysAndSectionsAreListedNulSeparated) {
    dir.Write("TEST.INI", "[A]\r\nx=1\r\n;c=2\r\ny=2\r\n[B]\r\n");
    char buffer[64];
    // The four counted bytes are x, NUL, y, NUL; the extra NUL that closes the list is not
    // counted. The line starting with a semicolon is a comment and not listed.
    EXPECT_EQ(GetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, "TEST.INI"), 4u);
    EXPECT_EQ(std::string(buffer, 5), std::string("x\0y\0\0", 5));
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "TEST.INI"), 4u);
    EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\0\0", 5));
    EXPECT_EQ(GetPrivateProfileString("none", nullptr, "", buffer, sizeof buffer, "TEST.INI"), 0u);
    // An empty list is still closed by two NULs, so a caller walking the names stops at once.
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST_F(Profile, ALongValueIsCutToTheBufferAtACharacterBoundary) {
    dir.Write("TEST.INI", "[A]\r\nk=\x82\xa0\x82\xa0\x82\xa0\r\n"); // あああ, 9 bytes of UTF-8
    char buffer[8];
    // Eight bytes leave seven for text after the NUL. Two characters take six and a third would
    // need nine, so the cut falls at six and not inside a character.
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, "TEST.INI"), 6u);
    EXPECT_STREQ(buffer, "ああ");
}

TEST_F(Profile, TheFileIsFoundWhateverTheCaseOfItsName) {
    dir.Write("test.ini", "[A]\r\nk=lower\r\n");
    EXPECT_EQ(Get("A", "k"), "lower");
    // The write has to go to the existing test.ini; on a file system that tells case apart, a
    // second file would otherwise appear beside it.
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "again", "TEST.INI"));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"test.ini"});
    EXPECT_EQ(dir.Read("test.ini"), "[A]\r\nk=again\r\n");
}

TEST_F(Profile, WritesReplaceTheFileAtomically) {
    dir.Write("TEST.INI", "[A]\r\nk=old\r\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "new", "TEST.INI"));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"TEST.INI"}); // no temporary left behind

    // Makes the next replacement fail, to show that a failed write returns false, keeps the old
    // contents and leaves no temporary file.
    platform::FailNextFileReplacements(1);
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "lost", "TEST.INI"));
    EXPECT_EQ(dir.Read("TEST.INI"), "[A]\r\nk=new\r\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"TEST.INI"});
}

TEST_F(Profile, WhatTheFileCannotHoldIsRefusedAndNothingWritten) {
    dir.Write("TEST.INI", "[A]\r\nk=old\r\n");
    struct Case {
        const char *Section, *Key, *Value;
    };
    const Case cases[] = {
        {"A", "k", "café"},    // not in CP932
        {"A", "k=x", "v"},     // the key would end early
        {"A]", "k", "v"},      // the section would end early
        {"A", "", "v"},        // no key
        {"A", "[k", "v"},      // would read back as a section
        {"A\r\n[B", "k", "v"}, // a line end in a name
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.Section, c.Key, c.Value, "TEST.INI")) << c.Key;
        EXPECT_EQ(dir.Read("TEST.INI"), "[A]\r\nk=old\r\n");
    }
    // A value is cut at its first line end rather than starting a new line.
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "one\r\ntwo=2", "TEST.INI"));
    // The rest of the value, "two=2", is dropped, so a value cannot add a key of its own.
    EXPECT_EQ(dir.Read("TEST.INI"), "[A]\r\nk=one\r\n");
}

TEST_F(Profile, AFileThatCannotBeReadIsNotWrittenOver) {
    // A directory under the file's name exists but cannot be read as a file. Reads then give the
    // default, but a write must not treat it as an empty file and replace it.
    std::filesystem::create_directory(dir / "TEST.INI");
    EXPECT_EQ(Get("A", "k", "d"), "d");
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", "TEST.INI"));
}

TEST_F(Profile, ANameWithADirectoryIsUsedAsGiven) {
    TempDir other;
    // A name that includes a directory bypasses the Windows directory, which therefore stays
    // empty.
    const std::string path = other / "Other.ini";
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", path.c_str()));
    EXPECT_EQ(other.Read("Other.ini"), "[A]\r\nk=v\r\n");
    EXPECT_TRUE(dir.Names().empty());
}

TEST(ProfileDocument, ParsingAndWritingBackChangesNoByte) {
    // Among the inputs are mixed and lone line ends, an unclosed section header and a last line
    // without an end; Bytes() must not tidy up any of them.
    const std::string cases[] = {"", "\r", "\n\n\r\r\n", "[a", "x", "[A]\r\nk=v", "\0\0=\0"};
    for (const std::string &bytes : cases)
        EXPECT_EQ(platform::ProfileDocument::Parse(bytes).Bytes(), bytes);
}

} // namespace
