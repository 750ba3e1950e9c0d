// What the diary prints: the months of a range, each day with its date,
// weekday, holiday name (today's holidays, as the calendars show them with
// "現行の祝日で表示") and six-day label (where the program shows one), then its
// text with its line breaks; days without text as one line, or left out. The
// pages themselves are laid out by platform/print/print.h.
#pragma once

#include <string>

#include "app/model/month_file.h"
#include "app/model/result.h"
#include "platform/print/print.h"
#include "platform/system/clock.h"

namespace velmarl {

// The most months one print takes: a hundred years.
inline constexpr int kMaxPrintMonths = 1200;

struct PrintOptions {
    bool PresentHolidays = false; // names and colours of today's holidays
    bool RokuyoAllYears = false;  // six-day labels for every year of the table
};

// The document of choice's months from the files of dataPath (shown: the
// month the window shows, as edited; nullptr for none), printed at now. It
// fails when the range is wrong or a month file cannot be read (named).
Result<platform::print::PrintDocument>
DiaryPrintDocument(const std::string &dataPath, const MonthFile *shown,
                   const platform::print::PrintChoice &choice, const PrintOptions &options,
                   const LocalDateTime &now);

// The same options as the program's settings give them.
PrintOptions StoredPrintOptions();

} // namespace velmarl
