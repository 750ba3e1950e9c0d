// The command-line modes over the whole diary, run without a window:
//   velmarl --search TEXT [--data-dir DIR]       matching lines, "YYYY-MM-DD<TAB>line"
//   velmarl --export-ics FILE [--data-dir DIR]   an iCalendar file of the days with an entry
//   velmarl --export-text FILE [--data-dir DIR]  the diary as UTF-8 text
//   velmarl --import-ics FILE [--data-dir DIR]   the journals of an iCalendar file
//                                                brought in (journal_import.h), the
//                                                summary on stderr
// Each returns the exit status: 0 done (search: something matched), 1 nothing
// matched or the work failed, 2 a usage error or a data directory that cannot
// be read (search).
#pragma once

#include <string>

namespace velmarl {

inline constexpr int kCommandUsageExit = 2;

// dataPath: the data directory with a trailing separator.
int SearchCommand(const std::string &text, const std::string &dataPath);
int ExportIcsCommand(const std::string &file, const std::string &dataPath);
int ExportTextCommand(const std::string &file, const std::string &dataPath);
int ImportIcsCommand(const std::string &file, const std::string &dataPath);

} // namespace velmarl
