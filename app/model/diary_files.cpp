/*
 * Finds the month files of a data directory by their names and walks them in date order. Listing
 * yields sorted, unique months; the month on screen is then merged in, and the walk hands each
 * month to a callback, taking the shown one from memory and loading the others from disk. The
 * merge relies on the order the listing produces.
 */
#include "app/model/diary_files.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#include "base/ascii.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

// "NIyyyymm.VLM" in any case: the year and month, else nothing.
std::optional<std::pair<int, int>> MonthOfName(std::string_view name) {
    // Two letters, six digits and a four-character extension; checking the length first keeps the
    // fixed indexes below in range.
    if (name.size() != 12)
        return std::nullopt;
    const auto upper = [](char c) { return base::UpperAscii(c); };
    if (upper(name[0]) != 'N' || upper(name[1]) != 'I' || name[8] != '.' || upper(name[9]) != 'V' ||
        upper(name[10]) != 'L' || upper(name[11]) != 'M')
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 2; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        value = value * 10 + (name[i] - '0');
    }
    // 199505 splits into year 1995 and month 5; 199513 is refused for its month and 000005 for its
    // year.
    const int year = value / 100, month = value % 100;
    if (year < 1 || month < 1 || month > 12)
        return std::nullopt;
    return std::pair{year, month};
}

Failure<> DirectoryFailure(const std::string &dataPath, int error) {
    return Fail("データディレクトリ " + dataPath + " を読み取れませんでした (" +
                    platform::FileErrorText(error) + ")。",
                error);
}

} // namespace

DiaryListing ListDiaryMonths(const std::string &dataPath) {
    DIR *dir = ::opendir(dataPath.empty() ? "." : dataPath.c_str());
    if (!dir)
        return DirectoryFailure(dataPath, errno ? errno : EIO);
    // The ordered map does both the sorting and the merging: two spellings of one month share a
    // key.
    std::map<std::pair<int, int>, bool> months;
    // readdir returns null at the end as well as on an error, and only errno tells them apart, so
    // it must be zero beforehand.
    errno = 0;
    while (const dirent *entry = ::readdir(dir))
        if (const auto month = MonthOfName(entry->d_name))
            months[*month] = true;
    // Kept before closedir, which may change errno.
    const int readError = errno;
    ::closedir(dir);
    if (readError)
        return DirectoryFailure(dataPath, readError);
    std::vector<DiaryMonth> listing;
    for (const auto &[key, unused] : months) {
        (void)unused;
        const std::string canonical = MonthFileName(key.first, key.second);
        // The canonical name stands in when the lookup finds nothing, for instance because the
        // file went away after the scan.
        const std::optional<std::string> name = platform::FindFileNoCase(dataPath, canonical);
        listing.push_back({key.first, key.second, name ? *name : canonical});
    }
    return listing;
}

std::vector<DiaryMonth> WithShownMonth(std::vector<DiaryMonth> months, const MonthFile *shown) {
    if (!shown || shown->Unreadable || shown->Year < 1 || shown->Month < 1)
        return months;
    const std::pair<int, int> key(shown->Year, shown->Month);
    // The binary search needs months sorted by year and month; inserting at the found place keeps
    // them so.
    const auto at = std::lower_bound(months.begin(), months.end(), key,
                                     [](const DiaryMonth &m, const std::pair<int, int> &k) {
                                         return std::pair(m.Year, m.Month) < k;
                                     });
    if (at == months.end() || std::pair(at->Year, at->Month) != key)
        months.insert(at, {shown->Year, shown->Month, shown->FileName});
    return months;
}

bool IsShownMonth(const DiaryMonth &m, const MonthFile *shown) {
    return shown && !shown->Unreadable && shown->Year == m.Year && shown->Month == m.Month;
}

Status
VisitDiaryMonths(const std::string &dataPath, const MonthFile *shown,
                 const std::function<void(const MonthFile &, const MonthFileStatus &)> &visit,
                 MonthUse use) {
    const DiaryListing listing = ListDiaryMonths(dataPath);
    if (!listing.Ok())
        return listing.Error();
    // One model is reused for every loaded month, so visit must copy whatever it wants to keep
    // after returning.
    MonthFile month;
    for (const DiaryMonth &m : WithShownMonth(listing.Value(), shown)) {
        if (IsShownMonth(m, shown)) {
            visit(*shown, MonthFileStatus{});
            continue;
        }
        const MonthFileStatus status = LoadMonthFile(month, dataPath, m.Year, m.Month, use);
        // A month that fails to load goes to visit with its status, and the walk continues.
        visit(month, status);
    }
    return {};
}

} // namespace velmarl
