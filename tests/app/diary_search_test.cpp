// Search across the month files of a data directory, and the exports of the
// whole diary, over real files in a directory of the test's own.
#include "app/model/diary_search.h"

#include <libical/ical.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/exchange/diary_export.h"
#include "app/model/date_text.h"
#include "app/model/diary_files.h"
#include "platform/system/cp932.h"
#include "tests/support/temp_dir.h"

namespace velmarl {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// SearchHit. A failed comparison of hits then prints something like 1995/5/1 and the quoted line
// instead of raw bytes.
void PrintTo(const SearchHit &h, std::ostream *os) {
    *os << h.Year << "/" << h.Month << "/" << h.Day << " " << ::testing::PrintToString(h.Line);
}
} // namespace velmarl

namespace {

using velmarl::SearchHit;

// U+FFFD in UTF-8, which hits and exports show in place of a byte that CP932 cannot decode.
const std::string kFffd = "\xEF\xBF\xBD";

// The literals here are UTF-8 while the month files are CP932, so text written to one goes through
// this first. Only the bytes of the conversion are kept; whatever else the result reports is
// dropped.
std::string Cp932(const std::string &utf8) {
    return platform::Utf8ToCp932(utf8).Bytes;
}
// The header comes from the program's own DayHeader, so the files written here follow its format.
// The CRLF is added because DayHeader gives the line alone.
std::string Header(int y, int m, int d) {
    return Cp932(velmarl::DayHeader(y, m, d)) + "\r\n";
}

// GoogleTest builds a new fixture object for each test, so files that one test adds or removes do
// not reach the next.
class DiaryFiles : public ::testing::Test {
protected:
    // Has to be declared before dataPath, whose initialiser reads it. The slash belongs to
    // dataPath because file names are appended to it directly.
    testsupport::TempDir data;
    std::string dataPath = data.Path() + "/";

    // The literal around the bad byte is split in two because a hex escape takes all the hex
    // digits after it: c and d would be read as part of \xA0. The header of 31 May has no text
    // below it, which gives the exports a day without an entry.
    void SetUp() override {
        // May 1995: a preamble, two days, a byte that is not CP932.
        data.Write("NI199505.VLM", Cp932("前書き abc\r\n") + Header(1995, 5, 1) +
                                       Cp932("ＡＢＣの会議\r\n夕方 Tokyo へ\r\n") +
                                       Header(1995, 5, 3) + Cp932("ｶﾀｶﾅの看板\r\n") + "ab\xA0" +
                                       "cd\r\n" + Header(1995, 5, 31));
        // Found whatever the case of the name; after May though written first.
        data.Write("ni199601.vlm", Header(1996, 1, 2) + Cp932("TOKYO ふたたび\r\n"));
        data.Write("NI199512.VLM", Header(1995, 12, 24) + Cp932("abc の日\r\n"));
        // Holds the text that the searches look for, so a search that took in files without a
        // month's name would show an extra hit.
        data.Write("notes.txt", "abc\r\n");
        data.Write("NI199513.VLM", Header(1995, 13, 1) + "abc\r\n"); // no such month
    }
};

TEST_F(DiaryFiles, MonthsInDateOrderWhateverTheCase) {
    const velmarl::DiaryListing listing = velmarl::ListDiaryMonths(dataPath);
    ASSERT_TRUE(listing.Ok());
    std::vector<std::string> names;
    // Names are compared as stored on disk: the lower-case January file keeps its spelling in the
    // listing.
    for (const velmarl::DiaryMonth &m : listing.Value())
        names.push_back(m.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"NI199505.VLM", "NI199512.VLM", "ni199601.vlm"}));
    // A missing directory is an error, not an empty list of months.
    EXPECT_FALSE(velmarl::ListDiaryMonths(data / "missing/").Ok());
}

TEST_F(DiaryFiles, SearchRule) {
    // A hit holds the whole line as it was written, not its folded form: abc finds the full-width
    // ＡＢＣの会議 and returns it full-width. In the carrier case 0x20 is 0xA0 - 0x80, the offset of the
    // undecodable byte in the May file.
    struct Case {
        const char *name;
        std::string text;
        std::vector<SearchHit> hits;
    } cases[] = {
        {"full-width letters find half-width and back",
         "abc",
         {{1995, 5, 1, "ＡＢＣの会議"}, {1995, 12, 24, "abc の日"}}},
        {"full-width search text",
         "ＡＢＣ",
         {{1995, 5, 1, "ＡＢＣの会議"}, {1995, 12, 24, "abc の日"}}},
        {"half-width katakana find full-width", "カタカナ", {{1995, 5, 3, "ｶﾀｶﾅの看板"}}},
        {"case folded", "tokyo", {{1995, 5, 1, "夕方 Tokyo へ"}, {1996, 1, 2, "TOKYO ふたたび"}}},
        {"header lines are not searched", "1995/05", {}},
        {"nor the weekday of a header", "(水)", {}},
        {"lines before the first header are not searched", "前書き", {}},
        {"a line with a byte that is not CP932 shows U+FFFD",
         "cd",
         {{1995, 5, 3, "ab" + kFffd + "cd"}}},
        {"U+FFFD never finds such a byte", kFffd, {}},
        {"nor the carrier of that byte", platform::Utf8Of(platform::kCp932RawByteBase + 0x20), {}},
        {"a line break matches nothing", "の\n夕方", {}},
        {"nothing", "存在しない", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const velmarl::SearchResult result = velmarl::SearchDiary(dataPath, c.text);
        EXPECT_TRUE(result.Directory.Ok());
        // Holds for the May file too: one undecodable byte in a line does not make the file
        // unreadable.
        EXPECT_TRUE(result.UnreadableFiles.empty());
        EXPECT_EQ(result.Hits, c.hits);
    }
}

TEST_F(DiaryFiles, UnreadableFileIsListedAndTheOthersSearched) {
    // The named pipe has a valid month name, so the listing offers it to the search. A plain
    // blocking open of a pipe without a writer waits, so a search that tried one would hang here
    // rather than fail.
    ASSERT_EQ(::mkfifo((data / "NI199507.VLM").c_str(), 0600),
              0); // a name no file can be read from
    const velmarl::SearchResult result = velmarl::SearchDiary(dataPath, "tokyo");
    EXPECT_EQ(result.UnreadableFiles, std::vector<std::string>{dataPath + "NI199507.VLM"});
    // The hits are in May 1995 and January 1996, one on either side of the unreadable July, so the
    // search went on past it.
    EXPECT_EQ(result.Hits.size(), 2u);

    const velmarl::SearchResult missing = velmarl::SearchDiary(data / "missing/", "tokyo");
    // A directory that cannot be listed is reported through Directory, apart from the list of
    // unreadable files.
    EXPECT_FALSE(missing.Directory.Ok());
}

TEST_F(DiaryFiles, ShownMonthIsSearchedAsEdited) {
    velmarl::MonthFile shown;
    // DayText is indexed by the day of the month, so entry 1 below is 1 May.
    ASSERT_TRUE(velmarl::LoadMonthFile(shown, dataPath, 1995, 5).Ok());
    shown.DayText[1] = "書き直した abc\r\n"; // unsaved: the file still has ＡＢＣの会議
    velmarl::MonthFile unsavedMonth;
    velmarl::ResetMonth(unsavedMonth, 1995, 8, 31); // no file yet
    unsavedMonth.DayText[15] = "新しい月の abc\r\n";
    // The month in memory stands in for its file: 1 May gives the edited line alone, and the
    // ＡＢＣの会議 still on disk gives no hit.
    EXPECT_EQ(velmarl::SearchDiary(dataPath, "abc", &shown).Hits,
              (std::vector<SearchHit>{{1995, 5, 1, "書き直した abc"}, {1995, 12, 24, "abc の日"}}));
    // August has no file, yet its hit is sorted in between May and December. May is no longer the
    // shown month, so its line comes from disk again.
    EXPECT_EQ(velmarl::SearchDiary(dataPath, "abc", &unsavedMonth).Hits,
              (std::vector<SearchHit>{{1995, 5, 1, "ＡＢＣの会議"},
                                      {1995, 8, 15, "新しい月の abc"},
                                      {1995, 12, 24, "abc の日"}}));
}

// The search on threads of its own gives what SearchDiary gives, in the same
// order, however it is taken: the months as they are done, the shown month
// as it was when the search began, unreadable files and a missing directory.
TEST_F(DiaryFiles, BackgroundSearchGivesWhatTheSearchGives) {
    // Twenty years of twelve months make 240 files with two matching lines each, abc on the first
    // and ABC on the second, so 480 hits. That gives the threads enough months to finish out of
    // order.
    for (int year = 1970; year < 1990; ++year)
        for (int month = 1; month <= 12; ++month)
            data.Write(velmarl::MonthFileName(year, month),
                       Header(year, month, 1) + Cp932("abc " + std::to_string(year) + "\r\n") +
                           Header(year, month, 2) + Cp932("xyz\r\nABC\r\n"));
    // Puts one path in UnreadableFiles, so the comparison of those lists below is not between two
    // empty ones.
    ASSERT_EQ(::mkfifo((data / "NI199507.VLM").c_str(), 0600), 0);
    velmarl::MonthFile shown;
    ASSERT_TRUE(velmarl::LoadMonthFile(shown, dataPath, 1995, 5).Ok());
    shown.DayText[1] = "書き直した abc\r\n";
    // Has to be taken before shown is edited again below, as it is the measure for the state at
    // the start of the background search.
    const velmarl::SearchResult expected = velmarl::SearchDiary(dataPath, "abc", &shown);
    // 480 from the written years plus one each from the edited May and from December 1995 make
    // 482, so the fixture's own months are in the result as well.
    ASSERT_GT(expected.Hits.size(), 480u);

    velmarl::SearchResult taken;
    {
        // The search takes its own copy of the shown month when it is constructed. If it read
        // through the pointer later, the edit on the next line would race with its threads and
        // could lose the hit of 1 May.
        velmarl::BackgroundSearch search(dataPath, "abc", &shown);
        shown.DayText[1] = "later\r\n"; // after the start: not what is searched
        // Take returns false until the search is over and may hand out the months in portions, so
        // the same result object is passed to every call to gather them.
        while (!search.Take(taken))
            std::this_thread::yield();
    }
    EXPECT_EQ(taken.Hits, expected.Hits);
    EXPECT_EQ(taken.UnreadableFiles, expected.UnreadableFiles);
    EXPECT_TRUE(taken.Directory.Ok());

    velmarl::SearchResult missing;
    velmarl::BackgroundSearch gone(data / "missing/", "abc", nullptr);
    // The search has to report its end for a missing directory too, or this loop would not finish.
    while (!gone.Take(missing))
        std::this_thread::yield();
    EXPECT_FALSE(missing.Directory.Ok());
    EXPECT_TRUE(missing.Hits.empty());

    // Stopped before it is over: destroyed at once, whatever it has done.
    for (int i = 0; i < 5; ++i)
        velmarl::BackgroundSearch stopped(dataPath, "abc", nullptr);
}

// The exported calendar, read by libical, against the month files day by day.
TEST_F(DiaryFiles, ExportedCalendarHoldsEveryDayOfTheMonthFiles) {
    const std::string out = data / "diary.ics";
    const velmarl::ExportResult status =
        velmarl::ExportCalendarFile(dataPath, nullptr, out, {}, 1767225600);
    ASSERT_TRUE(status.Ok()) << status.Message();
    // Nothing is left out, although 3 May has a byte that CP932 cannot decode; that byte is
    // exported as U+FFFD.
    EXPECT_TRUE(status.Value().LeftOut.empty());

    std::map<std::string, std::string> exported; // DTSTART -> DESCRIPTION
    icalcomponent *root = icalparser_parse_string(data.Read("diary.ics").c_str());
    ASSERT_TRUE(root);
    for (icalcomponent *j = icalcomponent_get_first_component(root, ICAL_VJOURNAL_COMPONENT); j;
         j = icalcomponent_get_next_component(root, ICAL_VJOURNAL_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(j);
        // A date without a time, which libical prints as eight digits such as 19950503. The keys
        // of the expected map are built in the same form.
        EXPECT_TRUE(start.is_date);
        // Both strings are copied into the map here. The description belongs to the component and
        // is gone after icalcomponent_free, and libical reuses the buffer of the date string.
        exported[icaltime_as_ical_string(start)] = icalcomponent_get_description(j);
        EXPECT_EQ(icalcomponent_get_uid(j),
                  velmarl::JournalUid(start.year, start.month, start.day));
    }
    icalcomponent_free(root);

    std::map<std::string, std::string> expected;
    for (const velmarl::DiaryMonth &m : velmarl::ListDiaryMonths(dataPath).Value()) {
        velmarl::MonthFile month;
        ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, m.Year, m.Month).Ok());
        for (int d = 1; d <= month.Days; ++d) {
            // 31 May has a header but no text, so it is skipped here and must be absent from the
            // calendar.
            if (!velmarl::HasEntry(month.DayText[d]))
                continue;
            std::string text = velmarl::ExternalText(month.DayText[d]);
            // The files break lines with CRLF, while libical gives the description back with LF.
            // The last line break is then cut off, since a description ends without one.
            for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
                text.replace(at, 2, "\n");
            text.pop_back();
            char date[16];
            std::snprintf(date, sizeof date, "%04d%02d%02d", m.Year, m.Month, d);
            expected[date] = text;
        }
    }
    // Comparing whole maps catches a day that is missing as well as one that should not be there.
    EXPECT_EQ(exported, expected);
    EXPECT_EQ(exported.size(), 4u); // 5/1, 5/3, 12/24, 1/2: not the empty 5/31
    // Spelled out by hand because the expected map goes through ExternalText, and a mistake there
    // could otherwise appear on both sides.
    EXPECT_EQ(exported["19950503"], "ｶﾀｶﾅの看板\nab" + kFffd + "cd");
}

TEST_F(DiaryFiles, ExportedText) {
    ASSERT_TRUE(velmarl::ExportTextFile(dataPath, nullptr, data / "diary.txt", {}).Ok());
    // UTF-8 with LF line ends, a date and weekday above each day, and an empty line between days
    // but none before the first. The header of 3 May follows 1 May directly, and the empty 31 May
    // is missing.
    EXPECT_EQ(data.Read("diary.txt"), "1995-05-01 (月)\nＡＢＣの会議\n夕方 Tokyo へ\n"
                                      "\n1995-05-03 (水)\nｶﾀｶﾅの看板\nab" +
                                          kFffd +
                                          "cd\n"
                                          "\n1995-12-24 (日)\nabc の日\n"
                                          "\n1996-01-02 (火)\nTOKYO ふたたび\n");
}

TEST_F(DiaryFiles, ExportWritesNothingWhenAMonthCannotBeRead) {
    data.Write("diary.ics", "old");
    ASSERT_EQ(::mkfifo((data / "NI199507.VLM").c_str(), 0600), 0);
    for (const auto &exportTo : {velmarl::ExportTextFile}) {
        const velmarl::ExportResult status = exportTo(dataPath, nullptr, data / "diary.ics", {});
        EXPECT_FALSE(status.Ok());
        EXPECT_NE(status.Message().find("NI199507.VLM"), std::string::npos) << status.Message();
    }
    const velmarl::ExportResult status =
        velmarl::ExportCalendarFile(dataPath, nullptr, data / "diary.ics", {}, 0);
    EXPECT_FALSE(status.Ok());
    // Both exports were aimed at this file, so one look shows that neither touched it. A month
    // that cannot be read has to stop the export before the target is opened for writing.
    EXPECT_EQ(data.Read("diary.ics"), "old");

    // Without the pipe all months can be read again, so the failure below can only come from the
    // target path.
    std::filesystem::remove(data / "NI199507.VLM");
    // The folders of the target do not exist, and the export reports an error instead of creating
    // them.
    const velmarl::ExportResult unwritable =
        velmarl::ExportCalendarFile(dataPath, nullptr, data / "no/such/dir.ics", {}, 0);
    EXPECT_FALSE(unwritable.Ok());
    EXPECT_NE(unwritable.Message().find("書き込めませんでした"), std::string::npos);
}

} // namespace

namespace {

// Every save first checks the file is still what was read: a change by
// another process (here a shell) is never written over; a touch or a removal
// is no change to keep.
TEST(SaveCheck, AFileChangedSinceItWasReadIsNotWrittenOver) {
    testsupport::TempDir data;
    const std::string dataPath = data.Path() + "/";
    data.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\n朝\r\n"));
    // The doubled backslashes reach the shell's printf as single ones. \220\205 is octal for the
    // bytes 90 85, which are 水 in CP932, so that writer keeps the header and changes only the
    // text. The touched file gets another time but the same content, and that must not count as a
    // change.
    struct Case {
        const char *name;
        std::string writer; // the second writer's shell command, run in the directory
        velmarl::TextFileError expected;
    } cases[] = {
        {"rewritten", "printf 'other\\r\\n' > NI199505.VLM", velmarl::TextFileError::ChangedOnDisk},
        {"another text under the same header",
         "printf '<1995/05/03> (\\220\\205)\\r\\nX\\r\\n' > NI199505.VLM",
         velmarl::TextFileError::ChangedOnDisk},
        {"only touched", "touch -d '2001-01-01' NI199505.VLM", velmarl::TextFileError::None},
        {"removed", "rm NI199505.VLM", velmarl::TextFileError::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for every case, since the one before has changed or removed the file.
        data.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\n朝\r\n"));
        velmarl::MonthFile month;
        ASSERT_TRUE(velmarl::LoadMonthFile(month, dataPath, 1995, 5).Ok());
        month.DayText[3] = "昼\r\n";
        // The && makes the status nonzero when either the change of directory or the writer fails,
        // so a case cannot pass without its change having been made.
        ASSERT_EQ(std::system(("cd '" + data.Path() + "' && " + c.writer).c_str()), 0);
        // Read after the second writer, so this is the other program's content, which a refused
        // save must leave byte for byte.
        const std::string before = data.Read("NI199505.VLM");
        const velmarl::MonthFileStatus status = velmarl::SaveMonthFile(month, dataPath);
        EXPECT_EQ(status.Why(), c.expected);
        if (c.expected == velmarl::TextFileError::ChangedOnDisk) {
            EXPECT_EQ(data.Read("NI199505.VLM"), before);
            EXPECT_NE(status.Message().find("ほかのプログラムで変更"), std::string::npos);
        } else {
            // In the removed case the save creates the file again, as there is nothing on disk
            // that could be lost.
            EXPECT_NE(data.Read("NI199505.VLM").find(Cp932("昼")), std::string::npos);
            // Saved: the stamp is ours now, and the next save goes through.
            EXPECT_TRUE(velmarl::SaveMonthFile(month, dataPath).Ok());
        }
    }
    // A month never read does not replace a file that exists.
    velmarl::MonthFile fresh;
    // Relies on the last case, whose saves have put the removed file back. The month was reset and
    // not loaded, so it has no knowledge of that file and may not replace it.
    velmarl::ResetMonth(fresh, 1995, 5, 31);
    EXPECT_EQ(velmarl::SaveMonthFile(fresh, dataPath).Why(), velmarl::TextFileError::ChangedOnDisk);
    const std::string conflict = velmarl::ConflictPath(dataPath + "NI199505.VLM");
    // The 2 is the first digit of the year in a stamp like 20260101-101010. The rest depends on
    // the time of the run and is left open.
    EXPECT_TRUE(conflict.starts_with(dataPath + "NI199505.VLM.2"));
    EXPECT_TRUE(conflict.ends_with(".conflict"));
}

// The diary's own files however the path names them: the name in its folder
// (whatever the case, existing or not yet), a link to it or to its folder, a
// hard link, a relative path; and the copies the program keeps beside them.
TEST_F(DiaryFiles, OwnFilesAreKnownAsFiles) {
    testsupport::TempDir app, windows, other;
    app.Write("todo.txt", "やること");
    windows.Write("VELMAR.INI", "[COMMON]\r\n");
    other.Write("password", "secret");
    std::filesystem::create_symlink(data / "NI199505.VLM", other / "to-month");
    std::filesystem::create_symlink(data.Path(), other / "to-data");
    // A hard link has no target to follow, so it can be recognised only by being the same file on
    // disk, not by its path.
    std::filesystem::create_hard_link(app / "todo.txt", other / "hard");
    std::filesystem::create_symlink(other / "gone", other / "dangling");
    velmarl::DiaryOwnFiles own;
    own.DataPath = dataPath;
    own.AppDir = app.Path() + "/";
    own.WindowsDir = windows.Path();
    own.DataNames = {"sync-state"};
    own.WindowsNames = {"sync-password"};
    own.Files = {other / "password"};

    // In the path through to-data/.. the system follows the link first, so .. is the parent of the
    // data directory and the path leads back into it. Shortening the text alone would give a path
    // inside other and miss the file.
    struct Case {
        std::string path;
        bool own;
    } cases[] = {
        {data / "NI199505.VLM", true},
        {data / "ni199505.vlm", true}, // another spelling the program would read
        {data / "NI202701.VLM", true}, // a month not written yet
        {data / "NI199505.VLM.20260101-101010.conflict", true},
        {data / "ni199505.vlm.20260101-101010-2.conflict", true},
        {data / "NI199505.VLM.unsaved-20260101-101010", true},
        {data / ".NI199505.VLM.123.recovery", true},
        {data / "sync-state", true},
        {data / "Sync-State", true},
        {data / "/NI199505.VLM", true},
        {data / "diary.ics", false},
        {data / "notes.txt", false},
        {data / "NI1995.VLM", false},
        {data / "NI199505.VLM.txt", false},
        {app / "Todo.txt", true},
        {app / "TODO.TXT.20260101-101010.conflict", true},
        {app / "Todo.txt.recovered-20260101-101010.txt", true},
        {app / "diary.txt", false},
        {windows / "VELMAR.INI", true},
        {windows / "velmar.ini", true},
        {windows / "sync-password", true},
        {other / "password", true},
        {other / "to-month", true},
        {other / "to-data/NI199505.VLM", true},
        {other / "to-data/NI199601.VLM", true},
        {other / "to-data/../" + std::filesystem::path(data.Path()).filename().string() +
             "/sync-state",
         true},
        {other / "hard", true},
        {other / "dangling", false},
        {other / "diary.ics", false},
        {other / "NI199505.VLM", false}, // a month's name outside the data directory
    };
    // OwnFileAt returns an empty path for a file that is not the diary's own.
    for (const Case &c : cases)
        EXPECT_EQ(!velmarl::OwnFileAt(c.path, own).empty(), c.own) << c.path;
    // The answer is the path of the diary's file, not the one that was asked about.
    EXPECT_EQ(velmarl::OwnFileAt(other / "hard", own), app / "todo.txt");

    // Relative to the working folder, with and without "./".
    const std::filesystem::path was = std::filesystem::current_path();
    // The working folder belongs to the whole process, so the answers are only stored while it is
    // changed, and it is put back before they are checked.
    std::filesystem::current_path(data.Path());
    const bool relative = !velmarl::OwnFileAt("NI199505.VLM", own).empty();
    const bool dotted = !velmarl::OwnFileAt("./ni199505.vlm", own).empty();
    const bool plain = velmarl::OwnFileAt("./diary.ics", own).empty();
    std::filesystem::current_path(was);
    EXPECT_TRUE(relative);
    EXPECT_TRUE(dotted);
    EXPECT_TRUE(plain);
}

// Both exports refuse the diary's own files and write nothing.
TEST_F(DiaryFiles, ExportsNeverWriteOverTheDiarysOwnFiles) {
    velmarl::DiaryOwnFiles own;
    own.DataPath = dataPath;
    const std::string month = data.Read("NI199505.VLM");
    // The second target differs in case and has a ./ in it. On a file system that tells case apart
    // no such file exists, so it has to be refused by its name.
    for (const std::string &target : {data / "NI199505.VLM", data / "./ni199505.vlm"}) {
        const velmarl::ExportResult text = velmarl::ExportTextFile(dataPath, nullptr, target, own);
        const velmarl::ExportResult ics =
            velmarl::ExportCalendarFile(dataPath, nullptr, target, own, 0);
        for (const velmarl::ExportResult &status : {text, ics}) {
            EXPECT_FALSE(status.Ok()) << target;
            EXPECT_NE(status.Message().find("日記自身が使うファイル"), std::string::npos)
                << status.Message();
        }
    }
    EXPECT_EQ(data.Read("NI199505.VLM"), month);
    // Nor may a refused export leave its text under the same name with .txt added.
    EXPECT_FALSE(std::filesystem::exists(data / "ni199505.vlm.txt"));
    // An ordinary name in the same folder is accepted with the same own files, so the refusal
    // concerns the file and not the data directory.
    ASSERT_TRUE(velmarl::ExportTextFile(dataPath, nullptr, data / "diary.txt", own).Ok());
}

} // namespace
