/*
 * Checks how a month of diary text is laid out, loaded and saved. A month file is CP932 text with
 * a header line for each day; in memory each day's text sits under its day number, with index 0
 * for what comes before the first header. The file tests mostly put raw bytes into a temporary
 * directory, load them into a MonthFile, edit a day, set Dirty by hand and save, then compare the
 * bytes on disk. Others check that a refused save leaves the file as it was.
 */
#include "app/model/month_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/model/date_text.h"
#include "app/model/program_state.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"
#include "tests/app/app_fixture.h"

namespace {

using velmarl::MonthFile;

// DayHeader gives UTF-8, while the files hold CP932; the weekday is not ASCII, so its bytes
// differ. The result is a whole line with CR LF, ready to be compared with file contents.
std::string Header(int year, int month, int day) {
    return platform::Utf8ToCp932(velmarl::DayHeader(year, month, day)).Bytes + "\r\n";
}

class MonthFiles : public AppTest {
protected:
    testsupport::TempDir data;
    std::string dataPath = data.Path() + "/";
    MonthFile month;
    std::vector<std::string> told;

    bool Save() { return SaveInto(dataPath); }
    // Saves the fixture's month and keeps the message of a failure in told; a good save adds
    // nothing there, so told.size() counts the refusals since it was last cleared.
    bool SaveInto(const std::string &dir) {
        const velmarl::MonthFileStatus saved = velmarl::SaveMonth(month, dir);
        if (!saved.Ok())
            told.push_back(saved.Message());
        return saved.Ok();
    }
};

// The names, headers and export lines are written with "%0*d"'s digits.
TEST(MonthFileFormat, ZeroPaddedDigitsAreThoseOfPrintf) {
    // INT_MIN has no positive counterpart in an int, so digits taken from a plain negation would
    // overflow; its neighbour INT_MIN + 1 is the lowest value that can be negated.
    std::vector<int> values = {INT_MIN, INT_MIN + 1, INT_MAX, -1000000, 1000000};
    for (int v = -12000; v <= 12000; ++v)
        values.push_back(v);
    char expected[32];
    for (const int value : values)
        for (int width = 0; width <= 6; ++width) {
            // The sign counts towards the width: -5 in width 4 is "-005". A value longer than the
            // width is written in full, so 12000 in width 2 stays "12000".
            std::snprintf(expected, sizeof expected, "%0*d", width, value);
            // The leading x shows that the digits are added behind what the string already holds.
            std::string appended = "x";
            velmarl::AppendZeroPadded(appended, value, width);
            ASSERT_EQ(appended, std::string("x") + expected) << value << " " << width;
            ASSERT_EQ(velmarl::ZeroPadded(value, width), expected);
        }
}

TEST(MonthFileFormat, NamesAndHeaders) {
    EXPECT_EQ(velmarl::MonthFileName(1995, 5), "NI199505.VLM");
    EXPECT_EQ(velmarl::MonthFileName(2000, 12), "NI200012.VLM");
    EXPECT_EQ(velmarl::DayHeader(1995, 5, 3), "<1995/05/03> (水)");
    EXPECT_EQ(velmarl::DateCellText(1995, 5, 3, "先勝"), "05/03(水)\r\n 先勝");
    EXPECT_EQ(velmarl::DateCellText(2010, 1, 1, ""), "01/01(金)\r\n ");
}

TEST(MonthFileFormat, WhichLinesAreHeaders) {
    struct Case {
        const char *Line;
        int Day;
    };
    // The year, month, day and ">" are read at fixed places, so the dashes in the third row do no
    // harm and " 9" is day 9, whereas a one-digit day moves ">" forward and the line is no header.
    // Text after ">" is free.
    const Case cases[] = {
        {"<1995/05/03> (水)", 3},
        {"<1995/05/31>", 31},
        {"<1995-05-07>anything", 7}, // only the fixed places are checked
        {"<1995/05/ 9>", 9},
        {"<1995/05/00> (日)", 0}, // no day 0
        {"<1995/05/32> (木)", 0}, // beyond any month
        {"<1995/05/99>", 0},
        {"<1995/05/ab>", 0},
        {"<1995/05/3> (水)", 0},  // ">" not at character 12
        {"<1996/05/03> (金)", 0}, // another year
        {"<1995/06/03> (土)", 0}, // another month
        {" <1995/05/03>", 0},
        {"<1995/05/03", 0},
        {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(velmarl::HeaderDay(c.Line, 1995, 5, 31), c.Day) << c.Line;
    EXPECT_EQ(velmarl::HeaderDay("<1995/02/29>", 1995, 2, 28), 0); // beyond this month's days
    EXPECT_EQ(velmarl::HeaderDay("<1996/02/29>", 1996, 2, 29), 29);
}

TEST(MonthFileFormat, TheEntryCellShowsTheFirst256CharactersAndSaysWhenCut) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "字";
    // The limit counts characters, not bytes: 字 takes three bytes in UTF-8, so 256 of them are 768
    // bytes. Exactly 256 characters stay without the mark, and 257 get it.
    EXPECT_EQ(velmarl::EntryCellText(text), text.substr(0, 256 * 3) + "…");
    EXPECT_EQ(velmarl::EntryCellText(text.substr(0, 256 * 3)), text.substr(0, 256 * 3));
    EXPECT_EQ(velmarl::EntryCellText(std::string(257, 'a')), std::string(256, 'a') + "…");
    EXPECT_EQ(velmarl::EntryCellText("abc\r\n"), "abc\r\n");
}

TEST_F(MonthFiles, SaveOfAMonthWithAbcOnDay3) {
    // A month without a file loads as a good, empty month with its day count set, here 31.
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5).Ok());
    EXPECT_EQ(month.Days, 31);
    EXPECT_EQ(velmarl::LongDateText(1995, 5, 3), "1995年5月3日");
    month.DayText[3] = "abc";
    // A save of a month not marked Dirty writes nothing, so the flag has to be set along with the
    // text.
    month.Dirty = true;
    ASSERT_TRUE(Save());
    std::string expected;
    // A day is closed by CR LF if its text lacks it, and a day without text gets one empty line;
    // that is why the empty day 4 reads back as "\r\n" below.
    for (int d = 1; d <= 31; ++d)
        expected += Header(1995, 5, d) + (d == 3 ? "abc\r\n" : "\r\n");
    EXPECT_EQ(data.Read("NI199505.VLM"), expected);
    EXPECT_EQ(data.Names(), std::vector<std::string>{"NI199505.VLM"});

    MonthFile again;
    ASSERT_TRUE(velmarl::LoadMonthFile(again, dataPath, 1995, 5).Ok());
    EXPECT_EQ(again.DayText[3], "abc\r\n");
    EXPECT_EQ(again.DayText[4], "\r\n");
}

TEST_F(MonthFiles, ALeapFebruaryHas29Headers) {
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 2000, 2).Ok());
    EXPECT_EQ(month.Days, 29);
    month.Dirty = true;
    ASSERT_TRUE(Save());
    const std::string bytes = data.Read("NI200002.VLM");
    EXPECT_NE(bytes.find(Header(2000, 2, 29)), std::string::npos);
    EXPECT_EQ(bytes.find("<2000/02/30>"), std::string::npos);
}

TEST_F(MonthFiles, LoadAndSaveWithoutEditsWritesNothing) {
    // Only day 1 has a header, so a needless save would show in the bytes too, by the headers of
    // days 2 to 31.
    const std::string file = Header(1995, 5, 1) + "x\r\n";
    data.Write("NI199505.VLM", file);
    ::chmod((data / "NI199505.VLM").c_str(), 0444);
    const auto before = std::filesystem::last_write_time(data / "NI199505.VLM");
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5).Ok());
    EXPECT_FALSE(month.Dirty); // a load leaves it unedited
    EXPECT_TRUE(Save());
    EXPECT_EQ(std::filesystem::last_write_time(data / "NI199505.VLM"), before);
    EXPECT_EQ(data.Read("NI199505.VLM"), file);

    MonthFile empty; // a month without a file gets none
    ASSERT_TRUE(velmarl::LoadMonthFile(empty, dataPath, 1995, 6).Ok());
    EXPECT_TRUE(velmarl::SaveMonth(empty, dataPath).Ok());
    EXPECT_EQ(data.Names(), std::vector<std::string>{"NI199505.VLM"});
}

TEST_F(MonthFiles, AnEditChangesOnlyTheEditedDayWhateverTheOtherDaysHold) {
    // Bytes that are not CP932, a second code of a character CP932 holds twice
    // (87 9A), NUL, LF and lone CR line ends, lines before the first header, a
    // header in a form of its own and no line end at the end of the file.
    const std::string before = "written before the headers\r\n"
                               "<1995/05/01> (Mon)\r\n"
                               "bad \xff\x80\x82\r\n"
                               "\x87\x9a and \x81\xe6\n"
                               "nul " +
                               std::string(1, '\0') +
                               " inside\r"
                               "<1995/05/02> (火)\r\n"
                               "to be edited\r\n" +
                               Header(1995, 5, 3) + "last day without end";
    data.Write("NI199505.VLM", before);
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5).Ok());
    EXPECT_EQ(month.DayText[0], "written before the headers\r\n");
    EXPECT_EQ(month.DayText[2], "to be edited\r\n");
    EXPECT_EQ(month.DayText[3], "last day without end\r\n");

    month.DayText[2] = "edited 日記\r\n";
    month.Dirty = true;
    ASSERT_TRUE(Save());
    // The unedited day 1 returns byte for byte, including its lone CR, which is taken as the end
    // of the line so that no CR LF is added. Its header is written anew, so "(Mon)" becomes the
    // usual weekday. The edited text is converted: 日記 becomes 93 FA 8B 4C.
    std::string expected = "written before the headers\r\n" + Header(1995, 5, 1) +
                           "bad \xff\x80\x82\r\n\x87\x9a and \x81\xe6\nnul " +
                           std::string(1, '\0') + " inside\r" + Header(1995, 5, 2) +
                           "edited \x93\xfa\x8b\x4c\r\n" + Header(1995, 5, 3) +
                           "last day without end\r\n";
    for (int d = 4; d <= 31; ++d)
        expected += Header(1995, 5, d) + "\r\n";
    EXPECT_EQ(data.Read("NI199505.VLM"), expected);
}

TEST_F(MonthFiles, InvalidBytesInAnEditedDayComeBackToo) {
    data.Write("NI199505.VLM", Header(1995, 5, 1) + "a\xff\x82 b\r\n");
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5).Ok());
    // The invalid bytes have to survive inside DayText here, since this day is edited and is
    // written from its text.
    month.DayText[1] += "more\r\n";
    month.Dirty = true;
    ASSERT_TRUE(Save());
    EXPECT_EQ(data.Read("NI199505.VLM").rfind(Header(1995, 5, 1) + "a\xff\x82 b\r\nmore\r\n<", 0),
              0u);
}

TEST_F(MonthFiles, HeadersOutsideTheMonthAreTextAndARepeatedDayKeepsBothParts) {
    // February 1995 has 28 days, so the lines for 29 and 00 are text of the day they stand under,
    // day 28. The second header for 28 adds "c" behind that text, and day 1 is found although it
    // comes after 28.
    const std::string file = Header(1995, 2, 28) + "a\r\n" + "<1995/02/29> (x)\r\n" + "b\r\n" +
                             "<1995/02/00>\r\n" + Header(1995, 2, 1) + "one\r\n" +
                             Header(1995, 2, 28) + "c\r\n";
    data.Write("NI199502.VLM", file);
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 2).Ok());
    EXPECT_EQ(month.DayText[28], "a\r\n<1995/02/29> (x)\r\nb\r\n<1995/02/00>\r\nc\r\n");
    EXPECT_EQ(month.DayText[1], "one\r\n");
    month.DayText[2] = "new";
    month.Dirty = true;
    ASSERT_TRUE(Save());
    MonthFile again;
    ASSERT_TRUE(velmarl::LoadMonthFile(again, dataPath, 1995, 2).Ok());
    EXPECT_EQ(again.DayText[28], month.DayText[28]); // nothing lost
}

// The lines an entry may not hold are exactly those that would not come back:
// every text the check lets through reads back unchanged on its day.
TEST_F(MonthFiles, LinesInTheFormOfADayHeaderAreFoundAndAllOthersSurvive) {
    struct Case {
        std::string text;
        // The whole line with the header, without its line end, or nullopt when the text may be
        // kept.
        std::optional<std::string> found;
    } cases[] = {
        {"<1995/05/10> dentist", "<1995/05/10> dentist"},
        {"morning\r\n<1995/05/31>\r\nevening", "<1995/05/31>"},
        {"a\n<1995/05/01> (月)", "<1995/05/01> (月)"}, // a lone LF ends a line too
        {"a\r<1995/05/02>x\r\n", "<1995/05/02>x"},     // and a lone CR
        {"<1995/05/10> <1995/05/11>", "<1995/05/10> <1995/05/11>"},
        {" <1995/05/10> dentist", std::nullopt}, // not at the line's start
        {"<1995/06/10> another month", std::nullopt},
        {"<1994/05/10> another year", std::nullopt},
        {"<1995/05/00> no such day", std::nullopt},
        {"<1995/05/32>", std::nullopt},
        {"<1995/5/10> short", std::nullopt},
        {"<歯医者/05/10>", std::nullopt},
        {"x<1995/05/10>", std::nullopt},
        {"", std::nullopt},
        {"\r\n\r\n", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(velmarl::DayHeaderLine(c.text, 1995, 5, 31), c.found);
        if (c.found)
            continue;
        // A month never read is saved over no file (a save does not write over
        // one it has not seen).
        std::filesystem::remove(data / "NI199505.VLM");
        velmarl::ResetMonth(month, 1995, 5, 31);
        month.DayText[3] = c.text;
        month.Dirty = true;
        ASSERT_TRUE(Save());
        MonthFile again;
        ASSERT_TRUE(velmarl::LoadMonthFile(again, dataPath, 1995, 5).Ok());
        // What the file gives back: lines ended by CR LF.
        std::string expected = c.text;
        // Each CR LF, lone CR or lone LF becomes CR LF, and i then moves past the pair just
        // written; without that step the search would find the same pair for ever. "\r\n\r\n" is
        // visited at 0 and 2 and stays as it is.
        for (std::size_t i = 0; (i = expected.find_first_of("\r\n", i)) != std::string::npos;) {
            const bool pair = expected.compare(i, 2, "\r\n") == 0;
            expected.replace(i, pair ? 2 : 1, "\r\n");
            i += 2;
        }
        if (!expected.ends_with("\r\n"))
            expected += "\r\n";
        EXPECT_EQ(again.DayText[3], expected);
    }
    EXPECT_EQ(velmarl::DayHeaderLine("<1995/02/29>", 1995, 2, 28), std::nullopt);
    EXPECT_EQ(velmarl::DayHeaderLine("<1996/02/29>", 1996, 2, 29), "<1996/02/29>");
}

TEST_F(MonthFiles, AFileIsFoundAndSavedUnderTheNameItHas) {
    data.Write("ni199505.vlm", Header(1995, 5, 1) + "lower\r\n");
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5).Ok());
    EXPECT_EQ(month.DayText[1], "lower\r\n");
    // The save goes by this stored name; where case matters in file names, NI199505.VLM would
    // otherwise appear as a second file.
    EXPECT_EQ(month.FileName, "ni199505.vlm");
    month.DayText[1] = "changed\r\n";
    month.Dirty = true;
    ASSERT_TRUE(Save());
    EXPECT_EQ(data.Names(), std::vector<std::string>{"ni199505.vlm"});
    EXPECT_EQ(data.Read("ni199505.vlm").substr(0, Header(1995, 5, 1).size() + 9),
              Header(1995, 5, 1) + "changed\r\n");
}

TEST_F(MonthFiles, AFailedSaveIsToldAndKeepsTheText) {
    const std::string file = Header(1995, 5, 1) + "old\r\n";
    data.Write("NI199505.VLM", file);
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5).Ok());
    month.DayText[1] = "typed\r\n";
    month.Dirty = true;

    // Makes just one replacement of a file fail, so the second Save below gets through.
    platform::FailNextFileReplacements(1);
    EXPECT_FALSE(Save());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("保存できませんでした"), std::string::npos) << told[0];
    EXPECT_EQ(month.DayText[1], "typed\r\n");
    // The flag must stay set after a failure, or the next save would take the month for unedited
    // and write nothing.
    EXPECT_TRUE(month.Dirty);
    EXPECT_EQ(data.Read("NI199505.VLM"), file);
    EXPECT_EQ(data.Names(), std::vector<std::string>{"NI199505.VLM"});

    EXPECT_TRUE(Save()); // the next try writes it
    EXPECT_EQ(data.Read("NI199505.VLM").substr(Header(1995, 5, 1).size(), 7), "typed\r\n");

    told.clear(); // a data directory that has gone away
    EXPECT_FALSE(SaveInto(dataPath + "gone/"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("ありません"), std::string::npos) << told[0];
}

TEST_F(MonthFiles, CharactersTheFileCannotHoldStopTheSave) {
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5).Ok());
    // CP932 has no code for é or the emoji. The message lists each with its code point, and no
    // file is made.
    month.DayText[4] = "café 😀\r\n";
    month.Dirty = true;
    EXPECT_FALSE(Save());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("「é」(U+00E9) 「😀」(U+1F600)"), std::string::npos) << told[0];
    EXPECT_TRUE(data.Names().empty());
}

TEST_F(MonthFiles, AFileThatCouldNotBeReadIsNeverSavedOver) {
    // Something under the month's name that cannot be read as a file.
    ASSERT_EQ(::mkfifo((data / "NI199505.VLM").c_str(), 0644), 0);
    // A plain open of a FIFO for reading waits until somebody writes to it, so the load has to
    // refuse it rather than block.
    const velmarl::MonthFileStatus read = velmarl::LoadMonthFile(month, dataPath, 1995, 5);
    EXPECT_EQ(read.Why(), velmarl::MonthFileError::ReadFailed);
    EXPECT_NE(read.Message().find("読み込めませんでした"), std::string::npos);
    EXPECT_TRUE(month.Unreadable);
    month.DayText[1] = "typed";
    month.Dirty = true;
    EXPECT_FALSE(Save());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("上書きせず"), std::string::npos);
    EXPECT_EQ(month.DayText[1], "typed");
    struct stat st {};
    ASSERT_EQ(::lstat((data / "NI199505.VLM").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)); // still there, not replaced
}

TEST_F(MonthFiles, UnreadableModelIsRefused) {
    // The directory is empty here, so the refusal has to rest on the Unreadable flag alone.
    velmarl::ResetMonth(month, 1995, 5, 31);
    month.Unreadable = true;
    month.Dirty = true;
    EXPECT_FALSE(Save());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("上書きせず"), std::string::npos);
    EXPECT_TRUE(data.Names().empty());
}

// A month read only for reading (an export) has the same texts and bytes, but
// nothing to save over its file with: a save of it is refused.
TEST_F(MonthFiles, AMonthReadForReadingOnlyIsNeverSavedOver) {
    const std::string file = Header(1995, 5, 1) + "x\r\n";
    data.Write("NI199505.VLM", file);
    MonthFile edited;
    ASSERT_TRUE(velmarl::LoadMonthFile(edited, dataPath, 1995, 5).Ok());
    ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5, velmarl::MonthUse::Reading).Ok());
    EXPECT_EQ(month.DayText, edited.DayText);
    EXPECT_EQ(velmarl::MonthDayBytes(month, 1), velmarl::MonthDayBytes(edited, 1));
    MonthFile texts; // a search's or a print's: the same texts
    ASSERT_TRUE(
        velmarl::LoadMonthFile(texts, dataPath, 1995, 5, velmarl::MonthUse::TextsOnly).Ok());
    EXPECT_EQ(texts.DayText, edited.DayText);
    month.DayText[1] = "typed\r\n";
    month.Dirty = true;
    const velmarl::MonthFileStatus saved = velmarl::SaveMonthFile(month, dataPath);
    // Nothing has touched the file since the load: this error also covers a month that was read
    // for reading only.
    EXPECT_EQ(saved.Why(), velmarl::MonthFileError::ChangedOnDisk);
    EXPECT_EQ(data.Read("NI199505.VLM"), file);
}
} // namespace
