// The iCalendar form of a diary day, checked by libical's own reading of it
// (what other calendar programs see) and by the way back to the day's text.
#include "app/exchange/journal_ical.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/system/cp932.h"
#include "tests/support/temp_dir.h"

namespace {

using velmarl::JournalDay;
} // namespace

namespace velmarl {
// GoogleTest finds this function by the namespace of its argument, so it has to stand in velmarl
// and not in the unnamed namespace around the tests. Without it a failed comparison would not show
// the day as readable text.
void PrintTo(const JournalDay &d, std::ostream *os) {
    *os << d.Year << "/" << d.Month << "/" << d.Day << " " << ::testing::PrintToString(d.Text);
}
} // namespace velmarl

namespace {

constexpr std::time_t kStamp = 1767225600; // 2026-01-01 00:00:00 UTC

// The parse of a text that must be a calendar: a failure fails the test.
velmarl::JournalParse Parsed(std::string_view text) {
    velmarl::Result<velmarl::JournalParse> read = velmarl::ParseJournalCalendar(text);
    if (!read.Ok()) {
        // ASSERT_TRUE cannot be used here, because the fatal macros return without a value. The
        // empty parse returned instead makes a caller's check on the number of days fail before it
        // indexes into the list.
        ADD_FAILURE() << read.Message();
        return {};
    }
    return std::move(read).Value();
}

struct Free {
    // Freeing the root frees the whole tree below it, so components and properties taken from it
    // are borrowed and must not be freed on their own.
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, Free>;

// What libical reads of one day's journal.
struct Read {
    std::string Uid, Summary, Description, Stamp;
    icaltimetype Start{};
    // Keeps a missing SUMMARY apart from an empty one, as both leave the string empty.
    bool HasSummary = false;
};

// Reads with libical directly instead of the program's own parser, so a mistake shared by writer
// and parser cannot hide. The strings are copied out, which lets the result outlive the component
// tree freed on return. Only the first VJOURNAL is read, so the text should hold a single day.
Read ReadBack(const std::string &text) {
    Read r;
    Component root(icalparser_parse_string(text.c_str()));
    EXPECT_TRUE(root);
    if (!root)
        return r;
    EXPECT_EQ(icalcomponent_isa(root.get()), ICAL_VCALENDAR_COMPONENT);
    EXPECT_STREQ(icalproperty_get_version(
                     icalcomponent_get_first_property(root.get(), ICAL_VERSION_PROPERTY)),
                 "2.0");
    EXPECT_TRUE(icalcomponent_get_first_property(root.get(), ICAL_PRODID_PROPERTY));
    icalcomponent *j = icalcomponent_get_first_component(root.get(), ICAL_VJOURNAL_COMPONENT);
    EXPECT_TRUE(j);
    if (!j)
        return r;
    r.Uid = icalcomponent_get_uid(j);
    r.HasSummary = icalcomponent_get_summary(j) != nullptr;
    if (r.HasSummary)
        r.Summary = icalcomponent_get_summary(j);
    r.Description = icalcomponent_get_description(j);
    r.Start = icalcomponent_get_dtstart(j);
    r.Stamp = icaltime_as_ical_string(icalcomponent_get_dtstamp(j));
    return r;
}

TEST(JournalIcal, DayAsLibicalReadsIt) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char *name;
        std::string text;    // as the month model holds it
        std::string summary; // "" for none
        std::string description;
    } cases[] = {
        {"two lines", "今日は晴れ\r\n散歩した\r\n", "今日は晴れ", "今日は晴れ\n散歩した"},
        {"blank lines first", "\r\n　 \r\n二行目から\r\n", "二行目から", "\n　 \n二行目から"},
        {"characters TEXT escapes", "a,b;c\\d\r\n", "a,b;c\\d", "a,b;c\\d"},
        {"blank lines kept at the end", "終わり\r\n\r\n\r\n", "終わり", "終わり\n\n"},
        {"not CP932 in the file", velmarl::JournalTextFromCp932("ab\xA0\r\n"), "ab" + replacement,
         "ab" + replacement},
        {"invalid UTF-8", "x\xFFy\r\n", "x" + replacement + "y", "x" + replacement + "y"},
        {"long line folded inside characters", std::string(200, 'x') + std::string(50 * 3, ' '), "",
         ""},
    };
    // The long line: Japanese characters across the fold points.
    std::string longLine;
    // Each round adds two characters of three bytes, 600 bytes in all, so the line has to be
    // folded several times and a fold at a fixed byte count could cut a character in two.
    for (int i = 0; i < 100; ++i)
        longLine += "あい";
    // Fills in the last row, whose initial values are never tested. The index is fixed, so a row
    // added before it needs this number changed too.
    cases[6].text = longLine + "\r\n";
    cases[6].summary = cases[6].description = longLine;

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ics = velmarl::JournalCalendarText({1995, 5, 3, c.text, {}}, kStamp);
        EXPECT_NE(ics.find("DTSTART;VALUE=DATE:19950503\r\n"), std::string::npos) << ics;
        // A line feed without a carriage return before it would break the line ends iCalendar
        // requires.
        for (std::size_t at = ics.find('\n'); at != std::string::npos; at = ics.find('\n', at + 1))
            ASSERT_EQ(ics[at - 1], '\r');
        const Read r = ReadBack(ics);
        EXPECT_TRUE(r.Start.is_date);
        // Packs the date into one number: 1995 * 10000 + 5 * 100 + 3 = 19950503.
        EXPECT_EQ(r.Start.year * 10000 + r.Start.month * 100 + r.Start.day, 19950503);
        EXPECT_EQ(r.Uid, "19950503-diary@velmarl");
        EXPECT_EQ(r.Stamp, "20260101T000000Z");
        // The summary is the first line that is not blank, and an ideographic space counts as
        // blank: the second case skips two lines and takes the third.
        EXPECT_EQ(r.Summary, c.summary);
        EXPECT_EQ(r.HasSummary, !c.summary.empty());
        // The last line end of the day is not written and the others become single line feeds:
        // three line ends after the text in the fourth case come back as two.
        EXPECT_EQ(r.Description, c.description);
    }
}

// The UID depends on the date alone. Different text and a stamp one day later must not change it,
// or a calendar program importing the diary again would see a second entry instead of a newer form
// of the first.
TEST(JournalIcal, UidIsTheDaysOnEveryExport) {
    const std::string first = velmarl::JournalCalendarText({2024, 2, 29, "a\r\n", {}}, kStamp);
    const std::string later =
        velmarl::JournalCalendarText({2024, 2, 29, "b\r\n", {}}, kStamp + 86400);
    EXPECT_EQ(ReadBack(first).Uid, ReadBack(later).Uid);
    EXPECT_NE(velmarl::JournalUid(2024, 2, 29), velmarl::JournalUid(2024, 3, 1));
    EXPECT_NE(velmarl::JournalUid(2024, 2, 29), velmarl::JournalUid(2023, 2, 28));
}

TEST(JournalIcal, DaysComeBackAsWritten) {
    // The days cover a blank first line, a blank last line, characters that need escaping, a leap
    // day and the last day of the last year that can be written.
    const std::vector<JournalDay> days = {
        {1995, 5, 3, "今日は晴れ\r\n散歩した\r\n", {}},
        {1995, 5, 4, "\r\n二行目\r\n\r\n", {}},
        {2000, 2, 29, "a,b;c\\d\r\n", {}},
        {3000, 12, 31, "最後の日\r\n", {}},
    };
    const velmarl::JournalParse parsed = Parsed(velmarl::JournalCalendarText(days, kStamp));
    EXPECT_EQ(parsed.Days, days);

    // Past libical's last year a day is left out rather than written with a null date.
    EXPECT_FALSE(velmarl::JournalDateWritable(3001, 1, 1));
    // 2001 is not a leap year, so the date is refused although its year is in range.
    EXPECT_FALSE(velmarl::JournalDateWritable(2001, 2, 29));
    const std::string late = velmarl::JournalCalendarText({3001, 1, 1, "x\r\n", {}}, kStamp);
    // The call still returns a calendar text, only without a journal in it.
    EXPECT_EQ(late.find("VJOURNAL"), std::string::npos) << late;
}

// Text from elsewhere takes the diary's form: LF becomes CR LF and a last line end is added, so
// "one\ntwo" gives two full lines. SUMMARY serves as the text where there is no DESCRIPTION. A
// journal with a valid date and neither of them still gives a day, with empty text, while 31
// February gives none.
TEST(JournalIcal, ReadsWhatOtherProgramsWrite) {
    struct Case {
        const char *name;
        std::string ics;
        std::vector<JournalDay> days;
    } cases[] = {
        {"bare VJOURNAL, LF line ends, date-time start, no summary",
         "BEGIN:VJOURNAL\nUID:x\nDTSTART:20010203T235959Z\nDESCRIPTION:one\\ntwo\nEND:VJOURNAL\n",
         {{2001, 2, 3, "one\r\ntwo\r\n", {}}}},
        {"summary only, folded line",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VJOURNAL\r\nDTSTART;VALUE=DATE:20100101\r\n"
         "SUMMARY:fol\r\n ded\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n",
         {{2010, 1, 1, "folded\r\n", {}}}},
        {"events and journals without a usable date left out",
         "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20100101T000000Z\r\nSUMMARY:e\r\nEND:"
         "VEVENT\r\n"
         "BEGIN:VJOURNAL\r\nSUMMARY:no date\r\nEND:VJOURNAL\r\n"
         "BEGIN:VJOURNAL\r\nDTSTART;VALUE=DATE:20100231\r\nSUMMARY:no such day\r\nEND:VJOURNAL\r\n"
         "BEGIN:VJOURNAL\r\nDTSTART;VALUE=DATE:20100228\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n",
         {{2010, 2, 28, "", {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const velmarl::JournalParse parsed = Parsed(c.ics);
        EXPECT_EQ(parsed.Days, c.days);
    }
    // Either an error or a parse without days will do for these. The explicit length of 16 keeps
    // the NUL as part of the third string; without it the string would end after the 15 letters
    // before it.
    for (const std::string &bad :
         std::vector<std::string>{"", "hello", std::string("BEGIN:VCALENDAR\0", 16), "\xFF\xFE"}) {
        const velmarl::Result<velmarl::JournalParse> read = velmarl::ParseJournalCalendar(bad);
        EXPECT_TRUE(!read.Ok() || read.Value().Days.empty());
    }
    // Here an error is required, so that a caller can tell a wrong file from an empty calendar.
    EXPECT_FALSE(velmarl::ParseJournalCalendar("not a calendar").Ok());
}

// libical trims the blanks at both ends of a value it reads; a day's text
// must still come back byte for byte, and another program's text too.
TEST(JournalIcal, BlanksAtTheEndsOfAValueComeBack) {
    const std::vector<std::string> texts = {
        " 先頭の空白\r\n",
        "末尾の空白  \r\n",
        "\t\tタブで始まりタブで終わる\t\r\n",
        "  \r\n",
        "一行目\r\n \r\n",
        "\r\n 二行目から\r\n",
        "a\\ \r\n",                      // a backslash before the blank
        "\xEF\xB7\x90 \xEF\xB7\x97\r\n", // the noncharacters the reader uses, in the text
        std::string(80, ' ') + "x" + std::string(80, ' ') + "\r\n",
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const JournalDay day{2024, 5, 6, text, {}};
        // Both writers have to keep the blanks: the plain export and the sync text, the latter
        // with no carrier to fall back on.
        for (const std::string &ics : {velmarl::JournalCalendarText(day, kStamp),
                                       velmarl::JournalSyncText(day, "", kStamp)}) {
            const velmarl::JournalParse parsed = Parsed(ics);
            ASSERT_EQ(parsed.Days.size(), 1u) << ics;
            EXPECT_EQ(parsed.Days[0], day) << ics;
        }
    }
    // Written by another program, raw blanks and escaped ones, LF line ends, folded.
    const velmarl::JournalParse other = Parsed(
        "BEGIN:VCALENDAR\nBEGIN:VJOURNAL\nDTSTART;VALUE=DATE:20240507\n"
        "DESCRIPTION;LANGUAGE=\"ja:x\": \t先頭\\n \n  末尾\\ \t\nEND:VJOURNAL\nEND:VCALENDAR\n");
    ASSERT_EQ(other.Days.size(), 1u);
    // The colon inside the quoted parameter does not start the value. The fold takes away the line
    // feed and one blank, so one blank before it and one after it remain in front of the second
    // line. The escaped blank at the end comes back as a plain one.
    EXPECT_EQ(other.Days[0].Text, " \t先頭\r\n  末尾 \t\r\n");
}

// Control characters are not iCalendar TEXT: other programs see U+FFFD, and
// the day's bytes travel in the carrier.
TEST(JournalIcal, ControlCharactersAreCarriedNotWritten) {
    // A form feed, the control code 1 and DEL, mixed with ordinary characters that must come
    // through as well.
    const std::string bytes = "改頁\x0C\x01x\x7F\r\n";
    const std::string cp932 = platform::Utf8ToCp932(bytes).Bytes;
    const std::string carried = velmarl::CarriedCp932(cp932);
    // Text with control characters needs the carrier, so the bytes are handed back whole; an empty
    // result would mean that nothing has to be carried.
    EXPECT_EQ(carried, cp932);
    const JournalDay day{2024, 5, 6, bytes, {}};
    const std::string ics = velmarl::JournalSyncText(day, carried, kStamp);
    for (std::size_t i = 0; i < ics.size(); ++i) {
        // Without the cast the bytes of Japanese characters would be negative where char is
        // signed, and would fail the test for 0x20.
        const unsigned char c = static_cast<unsigned char>(ics[i]);
        EXPECT_TRUE((c >= 0x20 && c != 0x7F) || c == '\r' || c == '\n') << i << ": " << ics;
    }
    const velmarl::JournalParse parsed = Parsed(ics);
    ASSERT_EQ(parsed.Days.size(), 1u);
    // Extras[i] belongs to Days[i]. The two together give the original bytes, although the
    // description alone no longer holds the control characters.
    EXPECT_EQ(velmarl::JournalDayBytes(parsed.Days[0], parsed.Extras[0]), cp932);
}

// Every line end written is CR LF and every fold falls between characters,
// away from blanks, for every length around the fold points.
TEST(JournalIcal, WrittenLinesAreFoldedBetweenCharacters) {
    // The units differ in what a fold can damage: one-byte, three-byte and four-byte characters, a
    // mix that shifts the alignment, a blank, and a backslash whose escaping makes it longer.
    // Repeating each 1 to 90 times moves the fold over every position in it.
    const std::vector<std::string> units = {"x", "あ", "xあ", "a ", "\\n", "\xF0\x9F\x98\x80"};
    for (const std::string &unit : units) {
        for (int n = 1; n <= 90; ++n) {
            std::string text;
            for (int i = 0; i < n; ++i)
                text += unit;
            text += "\r\n";
            SCOPED_TRACE(::testing::PrintToString(text));
            const JournalDay day{2024, 5, 6, text, {}};
            // Odd lengths carry bytes too, so the carrier's line grows past the fold point as
            // well; even lengths check that no carrier comes back when none was given.
            const std::string carried = n % 2 ? std::string(n, '\xFF') : std::string();
            const std::string ics = velmarl::JournalSyncText(day, carried, kStamp);
            for (std::size_t i = 0; i < ics.size(); ++i) {
                if (ics[i] == '\r') {
                    ASSERT_EQ(ics.substr(i, 2), "\r\n") << ics;
                }
                if (ics[i] == '\n') {
                    ASSERT_TRUE(i > 0 && ics[i - 1] == '\r') << ics;
                }
            }
            for (std::size_t start = 0; start < ics.size();) {
                const std::size_t end = ics.find("\r\n", start);
                const std::string line = ics.substr(start, end - start);
                // The limit of 75 counts bytes, not characters, and leaves out the line end. The
                // blank that opens a continued line is part of it.
                EXPECT_LE(line.size(), 75u) << line;
                // ExternalText replaces bytes that are not valid UTF-8, so half a character at
                // either end of the line would make the two sides differ.
                EXPECT_EQ(velmarl::ExternalText(line), line) << "split inside a character";
                if (line[0] == ' ') {
                    // Unfolding removes just the first blank. A second one would be part of the
                    // value, at a place where a reader that trims lines could lose it.
                    EXPECT_TRUE(line.size() > 1 && line[1] != ' ' && line[1] != '\t') << line;
                }
                start = end + 2;
            }
            const velmarl::JournalParse parsed = Parsed(ics);
            ASSERT_EQ(parsed.Days.size(), 1u);
            // The text is compared as other programs see it, while the carried bytes below must
            // match exactly.
            EXPECT_EQ(velmarl::ExternalText(parsed.Days[0].Text), velmarl::ExternalText(text));
            EXPECT_EQ(parsed.Extras[0].Cp932, carried);
        }
    }
}

// A phone journal app's resource: a zone, a weekly entry with everything
// such apps write, an override of its second week, and a second entry.
constexpr char kPhoneResource[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//journal//EN\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nTZNAME:JST\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VJOURNAL\r\nUID:walk-1\r\nDTSTAMP:20230701T000000Z\r\n"
    "DTSTART;TZID=Asia/Tokyo:20230703T093000\r\nSUMMARY:散歩\r\nDESCRIPTION:公園まで歩いた\r\n"
    "CATEGORIES:健康,散歩\r\nSTATUS:FINAL\r\nCLASS:PRIVATE\r\n"
    "ATTACH;FMTTYPE=image/jpeg:https://example.org/p.jpg\r\nRELATED-TO:parent-1\r\n"
    "GEO:35.5\\;139.5\r\nCOMMENT: 行頭に空白\r\nX-PHONE-MOOD;X-SCALE=5:good\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=4\r\nEND:VJOURNAL\r\n"
    "BEGIN:VJOURNAL\r\nUID:walk-1\r\nRECURRENCE-ID;TZID=Asia/Tokyo:20230710T093000\r\n"
    "DTSTAMP:20230710T000000Z\r\nDTSTART;TZID=Asia/Tokyo:20230710T100000\r\n"
    "DESCRIPTION:二回目は雨\r\nEND:VJOURNAL\r\n"
    "BEGIN:VJOURNAL\r\nUID:note-2\r\nDTSTAMP:20230703T153000Z\r\nDTSTART:20230703T153000Z\r\n"
    "SUMMARY:夜のメモ\r\nDESCRIPTION:夜のメモ\\n二行目\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";

// Joins folded lines so that a search for a whole property cannot fail because of a fold inside
// it. Each pass erases CR, LF and the blank, then searches again from the same place, since
// another fold may now start there.
std::string Unfolded(std::string text) {
    for (std::size_t at = text.find("\r\n "); at != std::string::npos; at = text.find("\r\n ", at))
        text.erase(at, 3);
    return text;
}

class TokyoTime {
public:
    // In a POSIX zone string the sign is reversed: JST-9 lies nine hours ahead of UTC. The
    // variable is set by the member before the body runs, so tzset reads the new value. Tests that
    // depend on local time create this object before they parse.
    TokyoTime() : env_("TZ", "JST-9") { tzset(); }
    ~TokyoTime() { tzset(); }

private:
    testsupport::ScopedEnv env_;
};

TEST(JournalIcal, ReadsWhereEachEntryOfAResourceStands) {
    TokyoTime tokyo;
    const velmarl::JournalParse parsed = Parsed(kPhoneResource);
    ASSERT_EQ(parsed.Days.size(), 3u);
    // The days stand in the order of the resource, not of the calendar: the 3rd, the 10th, then
    // the 4th.
    const std::vector<JournalDay> days = {{2023, 7, 3, "公園まで歩いた\r\n"},
                                          {2023, 7, 10, "二回目は雨\r\n"},
                                          {2023, 7, 4, "夜のメモ\r\n二行目\r\n"}};
    EXPECT_EQ(parsed.Days, days);
    const velmarl::JournalExtra &walk = parsed.Extras[0], &rain = parsed.Extras[1],
                                &note = parsed.Extras[2];
    // Only journals are counted, so the time zone in front of this one does not shift its index.
    // Edits name their entry by the same number.
    EXPECT_EQ(walk.Index, 0);
    // Minutes since local midnight, here 570.
    EXPECT_EQ(walk.Minutes, 9 * 60 + 30);
    // The summary differs from the first line of the description, so it is kept as a title of its
    // own.
    EXPECT_EQ(walk.Title, "散歩");
    EXPECT_TRUE(walk.Recurring);
    EXPECT_EQ(walk.RecurrenceId, "");
    EXPECT_EQ(rain.Index, 1);
    // The override shares its UID with the weekly entry; the recurrence id is what tells the two
    // apart.
    EXPECT_NE(rain.RecurrenceId, "");
    EXPECT_EQ(note.Index, 2);
    EXPECT_EQ(note.Minutes, 30); // 15:30 UTC is half past midnight of the next day here
    EXPECT_EQ(note.Title, "");   // SUMMARY is the text's first line
    EXPECT_FALSE(note.Recurring);
}

TEST(JournalIcal, AnEditChangesOnlyTheTextOfItsEntry) {
    TokyoTime tokyo;
    const std::string before = Unfolded(kPhoneResource);
    // Each edit gives the entry's index, whether to remove it, its new text and its carrier. Entry
    // 1 is not named, so its text and its stamp must stay as they were.
    const std::optional<std::string> edited = velmarl::JournalEditedText(
        kPhoneResource,
        {{0, false, " 公園まで歩いた\r\n帰りに雨\r\n", ""}, {2, false, "夜\r\n", "\xFF"}}, kStamp);
    ASSERT_TRUE(edited);
    const std::string after = Unfolded(*edited);
    // What the phone wrote stays as it wrote it, even a value libical cannot read.
    for (const char *kept :
         {"BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\n", "DTSTART;TZID=Asia/Tokyo:20230703T093000\r\n",
          "SUMMARY:散歩\r\n", "CATEGORIES:健康,散歩\r\n", "STATUS:FINAL\r\n", "CLASS:PRIVATE\r\n",
          "ATTACH;FMTTYPE=image/jpeg:https://example.org/p.jpg\r\n", "RELATED-TO:parent-1\r\n",
          "GEO:35.5\\;139.5\r\n", "COMMENT: 行頭に空白\r\n", "X-PHONE-MOOD;X-SCALE=5:good\r\n",
          "RRULE:FREQ=WEEKLY;COUNT=4\r\n", "RECURRENCE-ID;TZID=Asia/Tokyo:20230710T093000\r\n",
          "DESCRIPTION:二回目は雨\r\n", "DTSTAMP:20230710T000000Z\r\n",
          "DTSTART:20230703T153000Z\r\n", "UID:note-2\r\n"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept << "\n" << after;
    // The texts changed, the diary's summary with its text, the carrier only where given.
    EXPECT_NE(after.find("DESCRIPTION: 公園まで歩いた\\n帰りに雨\r\n"), std::string::npos) << after;
    // The old summary of this entry was the first line of its text, so it follows the new text.
    // The walk's summary was a title and is left alone.
    EXPECT_NE(after.find("SUMMARY:夜\r\nDESCRIPTION:夜\r\n"), std::string::npos) << after;
    // libical puts this property where it could not parse a value. Finding it would mean that the
    // resource had been written out from libical's tree and the phone's own value was lost.
    EXPECT_EQ(after.find("X-LIC-ERROR"), std::string::npos);
    EXPECT_EQ(after.find("SUMMARY:夜のメモ"), std::string::npos);
    // The carrier written for entry 2 is also the last one in the resource, so entry 0, edited
    // with an empty carrier, did not get one.
    EXPECT_EQ(after.find("X-VELMARL-CP932:/w==\r\n"), after.rfind("X-VELMARL-CP932"));
    EXPECT_NE(after.find("LAST-MODIFIED:20260101T000000Z"), std::string::npos);
    // The first journal starts at the same offset as before, so nothing was added or dropped ahead
    // of it.
    EXPECT_EQ(before.find("BEGIN:VJOURNAL"), after.find("BEGIN:VJOURNAL"));

    const velmarl::JournalParse parsed = Parsed(*edited);
    ASSERT_EQ(parsed.Days.size(), 3u);
    EXPECT_EQ(parsed.Days[0].Text, " 公園まで歩いた\r\n帰りに雨\r\n");
    EXPECT_EQ(parsed.Extras[0].Title, "散歩");
    EXPECT_EQ(parsed.Extras[2].Cp932, "\xFF");

    // A second edit takes the carrier away again.
    const std::optional<std::string> again =
        velmarl::JournalEditedText(*edited, {{2, false, "夜\r\n", ""}}, kStamp);
    ASSERT_TRUE(again);
    // An empty carrier in an edit means that the old one is removed, not that it is kept. Stale
    // bytes would otherwise stand beside the new text.
    EXPECT_EQ(again->find("X-VELMARL-CP932"), std::string::npos);
}

TEST(JournalIcal, ARemovedEntryTakesItsOverridesAndAnEmptyResourceIsSaidSo) {
    const std::optional<std::string> noWalk =
        velmarl::JournalEditedText(kPhoneResource, {{0, true, "", ""}}, kStamp);
    ASSERT_TRUE(noWalk);
    // Only entry 0 was named, but the override of its second week has the same UID and goes with
    // it; left behind, it would refer to a series that no longer exists.
    EXPECT_EQ(noWalk->find("walk-1"), std::string::npos) << *noWalk;
    EXPECT_NE(noWalk->find("UID:note-2"), std::string::npos);
    // Both indexes refer to the resource as passed in, so the note is still 2 although the first
    // removal takes two journals away.
    const std::optional<std::string> none =
        velmarl::JournalEditedText(kPhoneResource, {{0, true, "", ""}, {2, true, "", ""}}, kStamp);
    ASSERT_TRUE(none);
    // An empty string in a filled optional says that no entry is left, which a caller can tell
    // from the empty optional for a text that cannot be read.
    EXPECT_EQ(*none, "");
    EXPECT_FALSE(velmarl::JournalEditedText("not a calendar", {{0, true, "", ""}}, kStamp));
}

// Line ends alone do not make an entry, but a single blank does, so a day holding only spaces
// still counts as written.
TEST(JournalIcal, EntryIsTextBeyondLineEnds) {
    EXPECT_FALSE(velmarl::HasEntry(""));
    EXPECT_FALSE(velmarl::HasEntry("\r\n\r\n"));
    EXPECT_TRUE(velmarl::HasEntry(" \r\n"));
    EXPECT_TRUE(velmarl::HasEntry("\r\nx"));
}

} // namespace
