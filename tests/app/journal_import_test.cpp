// Journals of other programs brought into the month files: merges as a table
// (each imported twice: the second time changes nothing), a phone journal
// app's file, and the diary's own export back into an empty folder, byte for byte.
#include "app/exchange/journal_import.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include <sys/stat.h>

#include "app/exchange/diary_export.h"
#include "platform/system/cp932.h"
#include "tests/support/temp_dir.h"

namespace {

using velmarl::ImportReport;

// Handed to each import here as the day it is made. The merge line carries the same date as text,
// so changing it means changing kMergeLine and the line spelled out in the phone test.
constexpr velmarl::ImportDate kToday = {2026, 6, 1};

// Month files are compared as raw bytes, so expected text goes through here before it meets what
// was read from disk.
std::string Cp932(const std::string &utf8) {
    return platform::Utf8ToCp932(utf8).Bytes;
}

// The program's time zone for these tests: nine hours east of UTC, with no
// zone files needed.
class TokyoTime {
public:
    // env_ is a member, so TZ is already set when the body runs and tzset() picks it up. POSIX
    // counts the offset westward, hence the minus sign: "JST-9" is UTC plus nine hours.
    TokyoTime() : env_("TZ", "JST-9") { tzset(); }
    ~TokyoTime() { tzset(); }

private:
    testsupport::ScopedEnv env_;
};

// The closing line is joined on directly, so the journals passed in must end with their own CRLF.
std::string Calendar(const std::string &journals) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//journal//EN\r\n" + journals +
           "END:VCALENDAR\r\n";
}

// Start comes without a line end, properties with one after each line. The UID is a hash of both,
// so two calls with the same arguments give the same journal, UID included; the case with a
// repeated journal relies on that.
std::string Journal(const std::string &start, const std::string &properties) {
    return "BEGIN:VJOURNAL\r\nUID:" + std::to_string(std::hash<std::string>{}(start + properties)) +
           "\r\nDTSTAMP:20260503T000000Z\r\n" + start + "\r\n" + properties + "END:VJOURNAL\r\n";
}

// A month file of May 2026 whose days 1..31 hold the texts given (UTF-8), as the program writes it.
std::string May(const std::map<int, std::string> &texts) {
    // Indexed by (d - 1) % 7: day 3 takes entry 2, 日, and day 8 is back at entry 0, 金.
    static const char *weekdays[] = {"金", "土", "日", "月", "火", "水", "木"}; // 5/1 is a Friday
    std::string out;
    for (int d = 1; d <= 31; ++d) {
        char header[64];
        std::snprintf(header, sizeof header, "<2026/05/%02d> (%s)\r\n", d, weekdays[(d - 1) % 7]);
        out += header;
        const auto text = texts.find(d);
        // A text is put in as it stands and must bring its own CRLF, or the next header would run
        // on in its line. Only day 31 can go without, which is how the case of the unended last
        // day is built. A day not in the map gets one blank line.
        out += text == texts.end() ? "\r\n" : text->second;
    }
    // Converted once as a whole, so callers and kMergeLine stay in UTF-8.
    return Cp932(out);
}

// The file name and date repeat what the table test passes to ImportJournals; an import under
// another name needs its own line, as in the phone test.
const std::string kMergeLine = "――――― 取り込み (in.ics, 2026-06-01) ―――――\r\n";

// Each case gives a month before, the journals, and the month after. Added counts days that had no
// entry and took one, Merged counts days that had one and got more, so two journals on one empty
// day still make Added 1 and Merged 0.
TEST(JournalImport, MergesWithoutLosingWhatIsThereAndASecondImportChangesNothing) {
    // Needed by the UTC case: 16:00Z on 3 May is 01:00 on 4 May nine hours east, so its text
    // belongs under day 4.
    TokyoTime tokyo;
    struct Case {
        const char *name;
        std::map<int, std::string> before; // no file when empty
        std::string journals;
        std::map<int, std::string> after;
        int added, merged;
    } cases[] = {
        {"an empty day takes the journal",
         {},
         Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:散歩\\n雨\r\n"),
         {{3, "散歩\r\n雨\r\n"}},
         1,
         0},
        {"a day with an entry keeps it and gets the journal under the line",
         {{3, "朝\r\n"}},
         Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:夜\r\n"),
         {{3, "朝\r\n" + kMergeLine + "夜\r\n"}},
         0,
         1},
        {"the file's last day without its line end is ended before the line",
         {{31, "朝"}},
         Journal("DTSTART;VALUE=DATE:20260531", "DESCRIPTION:夜\r\n"),
         {{31, "朝\r\n" + kMergeLine + "夜\r\n"}},
         0,
         1},
        {"a journal the day already holds is not written again",
         {{3, "朝\r\n散歩\r\n"}},
         Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:散歩\r\n"),
         {{3, "朝\r\n散歩\r\n"}},
         0,
         0},
        {"held only inside a line is not held",
         {{3, "朝の散歩\r\n"}},
         Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:散歩\r\n"),
         {{3, "朝の散歩\r\n" + kMergeLine + "散歩\r\n"}},
         0,
         1},
        {"two journals of a day, a blank line between them, and the same one twice once",
         {},
         Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:朝\r\n") +
             Journal("DTSTART;VALUE=DATE:20260503", "SUMMARY:夜\r\n") +
             Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:朝\r\n"),
         {{3, "朝\r\n\r\n夜\r\n"}},
         1,
         0},
        {"a day of blank lines is no entry: it takes the journal",
         {{3, "\r\n\r\n"}},
         Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:朝\r\n"),
         {{3, "朝\r\n"}},
         1,
         0},
        {"a line that would read back as a header gets a blank",
         {},
         Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:前\\n<2026/05/04> (月)\\n後\r\n"),
         {{3, "前\r\n <2026/05/04> (月)\r\n後\r\n"}},
         1,
         0},
        {"a time in UTC falls on its date in the program's zone",
         {},
         Journal("DTSTART:20260503T160000Z", "DESCRIPTION:深夜\r\n"),
         {{4, "深夜\r\n"}},
         1,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no month file is carried over into the next.
        testsupport::TempDir data;
        const std::string dataPath = data.Path() + "/";
        // No file at all is a different start from a file of blank days, which May({}) would give.
        if (!c.before.empty())
            data.Write("NI202605.VLM", May(c.before));
        const std::string ics = Calendar(c.journals);
        const ImportReport first = velmarl::ImportJournals(ics, "in.ics", dataPath, kToday).Value();
        EXPECT_TRUE(first.Complete()) << velmarl::ImportSummary(first);
        EXPECT_EQ(first.Added, c.added);
        EXPECT_EQ(first.Merged, c.merged);
        // Zero for both counts does not end the checking: a case that began with a file still has
        // it compared, to show that a journal already held left it alone.
        const bool written = c.added + c.merged > 0;
        if (written || !c.before.empty()) {
            // The whole file is compared, so the other thirty days and their headers are checked
            // along with the day that changed.
            EXPECT_EQ(data.Read("NI202605.VLM"), May(c.after));
        } else {
            // An import with nothing to write must not leave an empty month file behind.
            EXPECT_TRUE(data.Names().empty());
        }
        // Same calendar, name and date again. A merged day now holds its old text, the line and
        // the journal, and the journal must be recognised below the line.
        const ImportReport second =
            velmarl::ImportJournals(ics, "in.ics", dataPath, kToday).Value();
        EXPECT_EQ(second.Added + second.Merged, 0);
        if (written || !c.before.empty()) {
            // Counts of zero would not show a file that was rewritten differently, so the bytes
            // are compared again.
            EXPECT_EQ(data.Read("NI202605.VLM"), May(c.after));
        }
    }
}

// As a phone's journal app writes its export: a zone of its own, times of day,
// several journals on one day, emoji, a journal with a SUMMARY alone, and
// entries the diary has no day for.
const char kPhoneJournals[] = "BEGIN:VCALENDAR\r\n"
                              "VERSION:2.0\r\n"
                              "PRODID:-//Example//Pocket Journal 4.2//EN\r\n"
                              "BEGIN:VTIMEZONE\r\n"
                              "TZID:Asia/Tokyo\r\n"
                              "BEGIN:STANDARD\r\n"
                              "DTSTART:19700101T000000\r\n"
                              "TZOFFSETFROM:+0900\r\n"
                              "TZOFFSETTO:+0900\r\n"
                              "TZNAME:JST\r\n"
                              "END:STANDARD\r\n"
                              "END:VTIMEZONE\r\n"
                              "BEGIN:VJOURNAL\r\n"
                              "UID:6F0C3A4E-1B2D-4E55-9A10-0001@pocket\r\n"
                              "DTSTAMP:20260503T231000Z\r\n"
                              "DTSTART;TZID=Asia/Tokyo:20260503T073000\r\n"
                              "SUMMARY:朝の散歩\r\n"
                              "DESCRIPTION:朝の散歩。\\n川沿いの桜がきれいだった 🌸\r\n"
                              "END:VJOURNAL\r\n"
                              "BEGIN:VJOURNAL\r\n"
                              "UID:6F0C3A4E-1B2D-4E55-9A10-0002@pocket\r\n"
                              "DTSTAMP:20260503T231000Z\r\n"
                              "DTSTART;TZID=Asia/Tokyo:20260503T233000\r\n"
                              "SUMMARY:夜\r\n"
                              "DESCRIPTION:夜\\, 本を読んだ。😀\r\n"
                              "END:VJOURNAL\r\n"
                              "BEGIN:VJOURNAL\r\n"
                              "UID:6F0C3A4E-1B2D-4E55-9A10-0003@pocket\r\n"
                              "DTSTAMP:20260505T010000Z\r\n"
                              "DTSTART;TZID=Asia/Tokyo:20260505T090000\r\n"
                              "SUMMARY:こどもの日\r\n"
                              "END:VJOURNAL\r\n"
                              "BEGIN:VJOURNAL\r\n"
                              "UID:6F0C3A4E-1B2D-4E55-9A10-0004@pocket\r\n"
                              "DTSTAMP:20260505T010000Z\r\n"
                              "SUMMARY:日付を入れ忘れた\r\n"
                              "END:VJOURNAL\r\n"
                              "BEGIN:VEVENT\r\n"
                              "UID:6F0C3A4E-1B2D-4E55-9A10-0005@pocket\r\n"
                              "DTSTAMP:20260505T010000Z\r\n"
                              "DTSTART;TZID=Asia/Tokyo:20260506T100000\r\n"
                              "SUMMARY:歯医者\r\n"
                              "END:VEVENT\r\n"
                              "END:VCALENDAR\r\n";

// Of the five components, two fall on the 3rd, which is empty, and make one added day; the one on
// the 5th joins an entry and makes one merged day. The journal without DTSTART counts under
// NoDate, the VEVENT under NotJournal.
TEST(JournalImport, APhoneJournalAppsFile) {
    TokyoTime tokyo;
    testsupport::TempDir data;
    const std::string dataPath = data.Path() + "/";
    data.Write("NI202605.VLM", May({{5, "柏餅を食べた\r\n"}}));
    const ImportReport report =
        velmarl::ImportJournals(kPhoneJournals, "pocket.ics", dataPath, kToday).Value();
    // Entries skipped for want of a date or for not being journals, and characters that had to be
    // coded, do not make an import incomplete.
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.Added, 1);
    EXPECT_EQ(report.Merged, 1);
    EXPECT_EQ(report.NoDate, 1);
    EXPECT_EQ(report.NotJournal, 1);
    // The characters themselves, in the order they were met, while the month file gets them as
    // [U+1F338] and [U+1F600].
    EXPECT_EQ(report.Unholdable, U"🌸😀");
    // A DESCRIPTION is taken without its SUMMARY, so 夜 alone does not appear; こどもの日 comes from a
    // SUMMARY because that journal has nothing else. The escaped comma is a plain one here.
    EXPECT_EQ(data.Read("NI202605.VLM"),
              May({{3, "朝の散歩。\r\n川沿いの桜がきれいだった [U+1F338]\r\n\r\n"
                       "夜, 本を読んだ。[U+1F600]\r\n"},
                   {5, "柏餅を食べた\r\n――――― 取り込み (pocket.ics, 2026-06-01) ―――――\r\n"
                       "こどもの日\r\n"}}));
    const std::string summary = velmarl::ImportSummary(report);
    // Only fragments are looked for, so the wording around them can change without breaking the
    // test.
    for (const char *told : {"新しく書いた日: 1 日", "書き足した日: 1 日", "日付のないもの 1 件",
                             "ToDo 1 件", "[U+コード]", "🌸"})
        EXPECT_NE(summary.find(told), std::string::npos) << told << "\n" << summary;
    // Once more: everything is there already, coded characters included.
    const ImportReport again =
        velmarl::ImportJournals(kPhoneJournals, "pocket.ics", dataPath, kToday).Value();
    EXPECT_EQ(again.Added + again.Merged, 0);
    // Present counts journals, not days: two on the 3rd and one on the 5th. The undated one and
    // the VEVENT are not among them.
    EXPECT_EQ(again.Present, 3);
}

// The diary's own export read back into an empty folder gives its month files
// byte for byte: bytes that are not CP932, a character with two codes, blank
// lines, a last day without its line end.
TEST(JournalImport, TheDiarysOwnExportComesBackByteForByte) {
    TokyoTime tokyo;
    // The calendar goes to a third folder, so the listings of the other two can be compared as
    // they are.
    testsupport::TempDir diary, empty, out;
    std::string may1995;
    for (int d = 1; d <= 31; ++d) {
        static const char *weekdays[] = {"月", "火", "水", "木",
                                         "金", "土", "日"}; // 1995/5/1: Monday
        char header[64];
        std::snprintf(header, sizeof header, "<1995/05/%02d> (%s)\r\n", d, weekdays[(d - 1) % 7]);
        // Only the header is converted here. The days' texts are added as bytes, since some of
        // them are not valid CP932 and could not be written as UTF-8 and converted.
        may1995 += Cp932(header);
        if (d == 3)
            may1995 += "\xff\x80x\r\n" + Cp932("日記") + "\r\n\r\n  字下げ\r\n"; // not CP932
        else if (d == 4)
            may1995 += "\xee\xef\r\n"; // a character CP932 has a second code for
        else if (d == 31)
            may1995 += Cp932("最後の行");
        else
            may1995 += "\r\n";
    }
    diary.Write("NI199505.VLM", may1995);
    // Day 3 ends in an extra blank line, which must survive the trip as well.
    diary.Write("NI202605.VLM", May({{1, "一日\r\n"}, {3, "散歩\r\n\r\n"}, {31, "晦日\r\n"}}));
    const std::string ics = out / "diary.ics";
    const velmarl::ExportResult exported =
        velmarl::ExportCalendarFile(diary.Path() + "/", nullptr, ics, {}, 1767225600);
    ASSERT_TRUE(exported.Ok()) << exported.Message();
    const ImportReport report = velmarl::ImportJournalFile(ics, empty.Path() + "/", kToday).Value();
    EXPECT_TRUE(report.Complete()) << velmarl::ImportSummary(report);
    // Three days with text in each month: 3, 4 and 31 of May 1995, and 1, 3 and 31 of May 2026.
    // The blank days are not counted.
    EXPECT_EQ(report.Added, 6);
    // The bytes that are not CP932 came back as they were, so they are not reported as characters
    // the diary cannot hold.
    EXPECT_TRUE(report.Unholdable.empty());
    // The same names and no others: no month too many, and no stray file left beside them.
    EXPECT_EQ(empty.Names(), diary.Names());
    // The last day gains the line end every day of a file the program writes has.
    EXPECT_EQ(empty.Read("NI199505.VLM"), may1995 + "\r\n");
    EXPECT_EQ(empty.Read("NI202605.VLM"), diary.Read("NI202605.VLM"));
    // And back into the diary itself: everything is there.
    const ImportReport again = velmarl::ImportJournalFile(ics, diary.Path() + "/", kToday).Value();
    // The diary's own last day of May 1995 still lacks its line end, and must count as held all
    // the same.
    EXPECT_EQ(again.Added + again.Merged, 0);
    EXPECT_EQ(again.Present, 6);
    EXPECT_EQ(diary.Read("NI202605.VLM"), empty.Read("NI202605.VLM"));
}

// Two kinds of failure: a calendar that cannot be read gives a failed result and no report, while
// one month that cannot be read gives a report that is not Complete() and names that month.
TEST(JournalImport, NothingIsWrittenWhenTheFileOrAMonthCannotBeRead) {
    TokyoTime tokyo;
    testsupport::TempDir data;
    const std::string dataPath = data.Path() + "/";
    struct Case {
        const char *name;
        std::string file; // "" for none
        const char *told;
    } cases[] = {
        {"no file", "", "読み込めませんでした"},
        {"not a calendar", "hello\r\n", "iCalendar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = data / "in.ics";
        // The folder is shared by the cases, so an earlier in.ics has to go first; removing a file
        // that is not there is no error.
        std::filesystem::remove(path);
        if (!c.file.empty())
            data.Write("in.ics", c.file);
        const velmarl::ImportResult imported = velmarl::ImportJournalFile(path, dataPath, kToday);
        EXPECT_FALSE(imported.Ok());
        // Each cause has its own wording, but both messages must also say that nothing was taken
        // in.
        EXPECT_NE(imported.Message().find(c.told), std::string::npos);
        EXPECT_NE(imported.Message().find("何も取り込んでいません"), std::string::npos);
    }
    std::filesystem::remove(data / "in.ics");
    // A month that cannot be read is left alone; the other months are written.
    ASSERT_EQ(::mkfifo((data / "NI202605.VLM").c_str(), 0600), 0);
    // The FIFO stands where May's file belongs. It has no writer, so an import that simply opened
    // it for reading would block here and the test would hang instead of failing. June has no file
    // yet and can be written.
    const ImportReport report =
        velmarl::ImportJournals(
            Calendar(Journal("DTSTART;VALUE=DATE:20260503", "DESCRIPTION:五月\r\n") +
                     Journal("DTSTART;VALUE=DATE:20260603", "DESCRIPTION:六月\r\n")),
            "in.ics", dataPath, kToday)
            .Value();
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(report.Added, 1);
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(report.Problems.size(), 1u);
    EXPECT_NE(report.Problems[0].find("NI202605.VLM"), std::string::npos);
    // Only the text is searched for, as May() can build no June to compare with.
    EXPECT_NE(data.Read("NI202606.VLM").find(Cp932("六月")), std::string::npos);
    // Still a FIFO: a new file moved into its place would have made it a regular one.
    EXPECT_TRUE(std::filesystem::is_fifo(data / "NI202605.VLM"));
}

} // namespace
