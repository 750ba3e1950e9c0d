// A diary day as an iCalendar journal entry (RFC 5545 VJOURNAL), both ways,
// written and read with libical; the rest of the program sees only this plain
// interface (no libical types), so exports and calendar-server sync share one
// mapping (in velmarl, the functions over libical come from its iCalendar
// module, exchange_module.h; journal_text.cpp holds the rest):
//   DTSTART;VALUE=DATE  the day
//   SUMMARY             the first line that holds more than blanks
//   DESCRIPTION         the whole text, each CR LF a line break, the last line end dropped
//   UID                 JournalUid(): the same for the day on every export, so a
//                       calendar program that reads the file again updates the entry
//   DTSTAMP             when the text was written (UTC)
// Characters carried from bytes that are not CP932 become U+FFFD: other
// programs must not see the codec's private carrier code points. For the sync,
// a day whose text alone cannot give its bytes back also carries them:
//   X-VELMARL-CP932     base64 of the day's CP932 bytes
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/diary_text.h"
#include "app/model/result.h"

namespace velmarl {

struct JournalDay {
    int Year = 0, Month = 0, Day = 0;
    // UTF-8, each line ended by CR LF, as the month model holds a day.
    std::string Text;
    // The day's bytes in its month file, when known (exports): the journal
    // carries them when the text alone cannot give them back. Never read back.
    std::string Cp932 = {};
    friend bool operator==(const JournalDay &, const JournalDay &) = default;
};

// A day's text as the month model holds it, from the day's CP932 bytes.
std::string JournalTextFromCp932(std::string_view bytes);

// "19950503-diary@velmarl": unique to the day, the same on every export.
std::string JournalUid(int year, int month, int day);

// libical holds dates up to the end of this year; a later day has no iCalendar form.
inline constexpr int kLastJournalYear = 3000;
bool JournalDateWritable(int year, int month, int day);

// One VCALENDAR (VERSION:2.0, PRODID) with one VJOURNAL per day given (those
// JournalDateWritable accepts), in the order given; CR LF line ends, folded as RFC 5545 asks. stamp
// is the DTSTAMP. A day whose Cp932 bytes its text cannot give back carries
// them as the sync does (X-VELMARL-CP932), so that an import restores them.
std::string JournalCalendarText(const std::vector<JournalDay> &days, std::time_t stamp);
std::string JournalCalendarText(const JournalDay &day, std::time_t stamp);

// The sync's form of a day: its text with its bytes carried when needed
// (CarriedCp932), LAST-MODIFIED written as stamp.
// uid: the resource's own UID when another program made it ("" for JournalUid()).
std::string JournalSyncText(const JournalDay &day, std::string_view carriedBytes, std::time_t stamp,
                            const std::string &uid = {});

// The day's bytes when its text would not give them back (bytes that are not
// CP932, a character with two codes): what X-VELMARL-CP932 carries; "" when
// the text suffices.
std::string CarriedCp932(std::string_view dayBytes);

// What a journal read back holds beside its day and text.
struct JournalExtra {
    std::string Cp932;        // X-VELMARL-CP932 decoded; "" when absent or not base64
    std::time_t Modified = 0; // LAST-MODIFIED, else DTSTAMP; 0 when neither
    std::string Uid;
    int Index = 0;     // its place among the VJOURNALs of the text (JournalEdit)
    int Minutes = -1;  // a DATE-TIME start: minutes after midnight here; -1 for a DATE
    std::string Title; // SUMMARY when it is not the text's first line (another program's title)
    bool Recurring = false;   // RRULE or RDATE: shown on its first day only
    std::string RecurrenceId; // an override of one occurrence ("" for the entry itself)
};

// The bytes for the month file of a day read back: the carried bytes when
// they still say what the text says (another program may have edited the
// text and kept the property), else the text in CP932. Characters CP932
// cannot hold go to unholdable (the bytes then hold "?" for them).
std::string JournalDayBytes(const JournalDay &day, const JournalExtra &extra,
                            std::u32string *unholdable = nullptr);

// Why an entry of a calendar gave no day.
enum class JournalSkip {
    NoDate,     // a VJOURNAL without DTSTART
    OutOfRange, // a DTSTART that is no date of years 1..kLastJournalYear
    NotJournal, // an event or a to-do
};

struct JournalParse {
    std::vector<JournalDay> Days;     // in the order of the text
    std::vector<JournalExtra> Extras; // one for each of Days
    std::vector<JournalSkip> Skipped; // the entries left out, in the order of the text
};

// Every VJOURNAL with a date of a VCALENDAR text (or a bare VJOURNAL): the day
// from DTSTART (a DATE as it is; a DATE-TIME in UTC or with a TZID the
// calendar or the system knows on its date in the program's time zone, a
// floating one on its own date), the text from DESCRIPTION (SUMMARY when there
// is none), line breaks as CR LF and the last line ended. Entries without a
// usable DTSTART are left out and named in Skipped. Any bytes are safe; a
// text that is no calendar fails.
Result<JournalParse> ParseJournalCalendar(std::string_view text);

// A change of one VJOURNAL of a calendar text another program may have written.
struct JournalEdit {
    int Index = 0;       // JournalExtra::Index
    bool Remove = false; // the entry leaves the text, with its overrides (same UID)
    std::string Text;    // the new text (UTF-8, CR LF line ends, as JournalDay::Text)
    std::string Carried; // CarriedCp932() of the text's bytes
};

// The calendar text with those entries changed and nothing else: DESCRIPTION
// set (and SUMMARY where it was the text's first line), X-VELMARL-CP932 set or
// removed, DTSTAMP and LAST-MODIFIED made stamp; every other component,
// property and parameter (CATEGORIES, ATTACH, RRULE, overrides, VTIMEZONE,
// X- properties, a DATE-TIME start, the other program's title) stays as it
// was. Nothing when the text is no calendar; "" when no entry is left in it.
std::optional<std::string>
JournalEditedText(std::string_view text, const std::vector<JournalEdit> &edits, std::time_t stamp);

} // namespace velmarl
