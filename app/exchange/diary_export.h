// The whole diary written out for other programs: an iCalendar file with one
// journal entry per day (journal_ical.h), or UTF-8 text. Both are written to a
// temporary file renamed over the target, and only when every month file
// could be read: an export that silently lacked months would look complete.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "app/exchange/journal_ical.h"
#include "app/model/month_file.h"
#include "app/model/own_files.h"
#include "app/model/result.h"

namespace velmarl {

struct ExportReport {
    int Days = 0;        // days written
    std::string LeftOut; // Japanese: the days the file could not take ("" for none)
};
// A failure says why nothing was written.
using ExportResult = Result<ExportReport>;

// The days with an entry, in date order (shown as in VisitDiaryMonths), with
// their bytes unless read for TextsOnly; a failure names the month files that
// could not be read.
Result<std::vector<JournalDay>> CollectDiaryDays(const std::string &dataPath,
                                                 const MonthFile *shown,
                                                 MonthUse use = MonthUse::Reading);

// The text of --export-text: for each day "YYYY-MM-DD (曜)", its lines, a
// blank line between days; LF line ends.
std::string DiaryText(const std::vector<JournalDay> &days);

// Both refuse, with nothing written, a file that is one of own (own_files.h).
ExportResult ExportCalendarFile(const std::string &dataPath, const MonthFile *shown,
                                const std::string &file, const DiaryOwnFiles &own,
                                std::time_t stamp);
ExportResult ExportTextFile(const std::string &dataPath, const MonthFile *shown,
                            const std::string &file, const DiaryOwnFiles &own);

} // namespace velmarl
