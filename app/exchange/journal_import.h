// Journals written elsewhere (an iCalendar file of another program, or the
// diary's own export) brought into the month files without losing a byte of
// what is there:
// - a day without an entry takes the journals of its date, several of one
//   date one after another with a blank line between;
// - a day with an entry keeps it and gets them after it, under the line
//   "――――― 取り込み (FILE, YYYY-MM-DD) ―――――" (the file's name, the import's date);
// - a journal whose text the day already holds is left as it is, so a
//   second import of the same file changes nothing;
// - bytes the diary's own export carries come back as they were, so its
//   export imported into an empty folder gives the same month files;
// - characters a month file cannot hold are written as the sync writes
//   them ("[U+1F600]") and told.
// Every month is written with SaveMonthFile, as the editor saves.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/result.h"

namespace velmarl {

// The largest calendar file read.
inline constexpr std::size_t kMaxImportFileBytes = std::size_t{64} << 20;

struct ImportReport {
    int Added = 0;   // days that had no entry
    int Merged = 0;  // days whose entry got journals after it
    int Present = 0; // journals whose text the day already held
    int NoDate = 0, OutOfRange = 0, NotJournal = 0, Empty = 0; // entries skipped
    std::u32string Unholdable;                                 // characters written as their code
    int HeaderLines = 0;               // lines shifted by a blank (see ImportJournals)
    std::vector<std::string> Problems; // Japanese: months not written, and why
    std::set<int> MonthsWritten;       // year * 100 + month
    bool Complete() const { return Problems.empty(); }
};
// A failure says why nothing was imported.
using ImportResult = Result<ImportReport>;

// The day (year, month, day) the import is made on, for the line above merged text.
struct ImportDate {
    int Year = 0, Month = 0, Day = 0;
};

// Imports the journals of an iCalendar text into the month files of dataPath
// (a directory with a trailing separator). fileName names the file in the
// line above merged text. A text line that the month file would read back as
// a day's header gets a blank before it (HeaderLines counts them).
ImportResult ImportJournals(std::string_view calendarText, std::string_view fileName,
                            const std::string &dataPath, ImportDate today);

// Reads file and imports it; a file that cannot be read fails.
ImportResult ImportJournalFile(const std::string &file, const std::string &dataPath,
                               ImportDate today);

// The summary told at the end, one fact a line: days added, days merged,
// entries skipped and why, characters written as codes, months not written;
// or why nothing was imported.
std::string ImportSummary(const ImportResult &imported);

} // namespace velmarl
