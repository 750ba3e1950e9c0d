// The whole diary: every month file of the data directory, in date order, for
// the operations that read across months (search, export).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/model/month_file.h"
#include "app/model/result.h"

namespace velmarl {

struct DiaryMonth {
    int Year = 0, Month = 0;
    std::string Name; // as found in the directory
};

// The months in date order; the failure names the directory, with errno.
using DiaryListing = Result<std::vector<DiaryMonth>>;

// Every NIyyyymm.VLM of the directory whatever the case of its name (a month
// found under several spellings counts once, by the name the program opens).
DiaryListing ListDiaryMonths(const std::string &dataPath);

// The months of a listing with the shown month (when given, and readable)
// put in its place if no file of it exists yet.
std::vector<DiaryMonth> WithShownMonth(std::vector<DiaryMonth> months, const MonthFile *shown);
// Whether shown stands in for the file of month m.
bool IsShownMonth(const DiaryMonth &m, const MonthFile *shown);

// Calls visit for every month of the diary in date order: with the month as
// read for use (never Editing), or with a failed status (the
// model then empty). shown, when given, is the month the window shows as
// edited: it is visited in place of its file, and also when no file of it
// exists yet. Fails as ListDiaryMonths does when
// the directory could not be read; nothing was visited then.
Status
VisitDiaryMonths(const std::string &dataPath, const MonthFile *shown,
                 const std::function<void(const MonthFile &, const MonthFileStatus &)> &visit,
                 MonthUse use = MonthUse::Reading);

} // namespace velmarl
