// Diary month files: one CP932 text file per month in the data directory, a
// header line per day followed by the day's text. The month is held here as a
// model the day grid shows; it loads and saves without any window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/file_stamp.h"
#include "app/model/text_file_status.h"
#include <string_view>

namespace velmarl {

inline constexpr int kMaxMonthDays = 31;
// Characters of a day's text that the grid's entry column shows.
inline constexpr std::size_t kEntryCellChars = 256;

// The largest day the editor and the grid are given, and the largest month
// file read: larger ones would keep the program from answering for seconds.
inline constexpr std::size_t kMaxDayBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxMonthFileBytes = std::size_t{32} << 20;

// "NI" + four-digit year + two-digit month + ".VLM": NI199505.VLM
std::string MonthFileName(int year, int month);
// Whether name is one of a month file: "NI" + six digits + ".VLM", whatever the case.
bool IsMonthFileName(std::string_view name);

// The header line of a day, without its line end: <1995/05/03> (水)
std::string DayHeader(int year, int month, int day);

// The day (1..monthDays) a line is the header of, or 0 when it is day text: its
// first "<" at character 1, its first ">" at character 12, characters 2-5 the
// year and 7-8 the two-digit month; the day is the number in characters 10-11.
int HeaderDay(std::string_view line, int year, int month, int monthDays);

// The first line of a day's text (UTF-8) that the month file would read back as
// a day header of year/month, or nothing: such a line cannot be stored as text.
std::optional<std::string> DayHeaderLine(std::string_view text, int year, int month, int monthDays);

// The entry column of the grid: the first 256 characters of a day's text, and
// "…" when there is more.
std::string EntryCellText(std::string_view dayText);
// The date column: "mm/dd(aaa)", CR LF, a blank and the six-day label.
std::string DateCellText(int year, int month, int day, std::string_view label);

struct MonthFile {
    int16_t Year = 0, Month = 0, Days = 0;
    // UTF-8, every line ended by CR LF. DayText[d] is day d; DayText[0] holds
    // the lines before the first header, which are not shown but written back.
    std::array<std::string, kMaxMonthDays + 1> DayText;
    // The name the file has in the data directory (as found, whatever its case).
    std::string FileName;
    // The file exists but could not be read: the month must not be saved over it.
    bool Unreadable = false;
    // The file as last read or written here; a save first checks that the
    // file still is what this says (mutable: saving a month does not change it).
    mutable FileStamp DiskStamp;
    // Edited since it was loaded: SaveMonth writes it.
    bool Dirty = false;

    // Each day as read, bytes and text, so that a day not edited is written
    // back byte for byte whatever it holds.
    std::array<std::string, kMaxMonthDays + 1> ReadBytes;
    std::array<std::string, kMaxMonthDays + 1> ReadText;
    // Each day's text as the file held it when last read or written here
    // (mutable as DiskStamp is): a day whose DayText differs was edited since.
    mutable std::array<std::string, kMaxMonthDays + 1> DiskText;
};

// A month file's read or save result.
using MonthFileError = TextFileError;
using MonthFileStatus = TextFileStatus;

// Empties the model for a month (dates; no text; not Dirty).
void ResetMonth(MonthFile &model, int year, int month, int days);

// What a month is read for. A month only read (an export) needs no stamp of
// the file and no copy of its texts as on disk; without a stamp, a save of it
// would be refused as of a file changed since. A search or a print needs only
// the days' texts, not also their bytes and texts as read.
enum class MonthUse { Editing, Reading, TextsOnly };

// Reads a month file's bytes into a model set up by ResetMonth.
void ParseMonthFile(MonthFile &model, std::string_view bytes, MonthUse use = MonthUse::Editing);

// The bytes of the month file. Characters CP932 cannot hold go to unencodable
// (the bytes then hold "?" for them).
std::string MonthFileBytes(const MonthFile &month, std::u32string *unencodable = nullptr);

// The bytes day d has in the month file MonthFileBytes writes: as read when
// not edited, else its text in CP932; ended by a line end unless empty.
std::string MonthDayBytes(const MonthFile &month, int d);

// Resets the model for year/month (days in the month) and reads its file
// from dataPath (a directory with a trailing separator) if there is one.
MonthFileStatus LoadMonthFile(MonthFile &model, const std::string &dataPath, int year, int month,
                              MonthUse use = MonthUse::Editing);

// Writes the month file: a temporary file renamed over the old one.
MonthFileStatus SaveMonthFile(const MonthFile &month, const std::string &dataPath);

// Puts the days edited in mine since its file was last read or written here
// (DayText other than DiskText; the lines before the first header count as a
// day) into theirs, a model of the same month's file as it is now; every
// other day keeps what theirs holds. The days taken, in order.
std::vector<int> TakeEditedDays(const MonthFile &mine, MonthFile &theirs);

// SaveMonth of the program: writes the shown month if Dirty. On a failure
// the text stays in memory.
MonthFileStatus SaveMonth(const MonthFile &month, const std::string &dataPath);

} // namespace velmarl
