#include "app/exchange/diary_export.h"

#include <cstdio>

#include "app/exchange/exchange_module.h"
#include "app/model/date_text.h"
#include "app/model/diary_files.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

bool Write(const std::string &file, const std::string &bytes, ExportStatus &status) {
    int error = 0;
    if (platform::ReplaceFileAtomically(file, bytes, &error))
        return true;
    status.Ok = false;
    status.Message = "エクスポート先 " + file + " に書き込めませんでした (" +
                     platform::FileErrorText(error) + ")。";
    return false;
}

// Nothing when file is none of the diary's own; else the status says why.
bool NotOwnFile(const std::string &file, const DiaryOwnFiles &own, ExportStatus &status) {
    const std::string ownFile = OwnFileAt(file, own);
    if (ownFile.empty())
        return true;
    status.Ok = false;
    status.Message = "エクスポート先 " + OwnFileRefusal(file, ownFile);
    return false;
}

} // namespace

bool CollectDiaryDays(const std::string &dataPath, const MonthFile *shown,
                      std::vector<JournalDay> &days, ExportStatus &status) {
    const Status read =
        VisitDiaryMonths(dataPath, shown, [&](const MonthFile &month, const MonthFileStatus &file) {
            if (!file.Ok()) {
                status.UnreadableFiles.push_back(dataPath + month.FileName);
                return;
            }
            for (int d = 1; d <= month.Days; ++d)
                if (HasEntry(month.DayText[d]))
                    days.push_back(
                        {month.Year, month.Month, d, month.DayText[d], MonthDayBytes(month, d)});
        });
    if (!read.Ok()) {
        status.Message = read.Message() + "エクスポートしませんでした。";
        return false;
    }
    if (!status.UnreadableFiles.empty()) {
        status.Message = "次の日記ファイルを読み込めなかったため、エクスポートしませんでした:";
        for (const std::string &path : status.UnreadableFiles)
            status.Message += "\n" + path;
        return false;
    }
    return true;
}

namespace {

// "1995-05-03 (水)" and a line end.
void AppendDayLine(std::string &out, const JournalDay &day) {
    AppendZeroPadded(out, day.Year, 4);
    out += '-';
    AppendZeroPadded(out, day.Month, 2);
    out += '-';
    AppendZeroPadded(out, day.Day, 2);
    out += " (";
    out += WeekdayName(WeekdayOf(day.Year, day.Month, day.Day));
    out += ")\n";
}

} // namespace

std::string DiaryText(const std::vector<JournalDay> &days) {
    std::size_t size = 0;
    for (const JournalDay &day : days)
        size += day.Text.size() + 24;
    std::string out, text;
    out.reserve(size);
    for (const JournalDay &day : days) {
        if (!out.empty())
            out += '\n';
        AppendDayLine(out, day);
        text.clear();
        AppendExternalText(text, day.Text);
        // Each CR LF (or a lone CR) as LF, a line at a time.
        const std::string_view rest(text);
        std::size_t from = 0;
        for (std::size_t cr = rest.find('\r'); cr != std::string_view::npos;
             cr = rest.find('\r', from)) {
            out.append(rest.substr(from, cr - from));
            out += '\n';
            from = cr + (cr + 1 < rest.size() && rest[cr + 1] == '\n' ? 2 : 1);
        }
        out.append(rest.substr(from));
        if (!text.empty() && out.back() != '\n')
            out += '\n';
    }
    return out;
}

ExportStatus ExportCalendarFile(const std::string &dataPath, const MonthFile *shown,
                                const std::string &file, const DiaryOwnFiles &own,
                                std::time_t stamp) {
    ExportStatus status;
    if (!NotOwnFile(file, own, status))
        return status;
    if (std::string problem = ExchangeProblem(); !problem.empty()) {
        status.Message = std::move(problem);
        return status;
    }
    std::vector<JournalDay> days;
    if (!CollectDiaryDays(dataPath, shown, days, status))
        return status;
    std::vector<std::string> late;
    for (const JournalDay &day : days)
        if (!JournalDateWritable(day.Year, day.Month, day.Day))
            late.push_back(std::to_string(day.Year) + "/" + std::to_string(day.Month) + "/" +
                           std::to_string(day.Day));
    if (!Write(file, JournalCalendarText(days, stamp), status))
        return status;
    status.Days = static_cast<int>(days.size() - late.size());
    status.Ok = true;
    if (!late.empty()) {
        status.Message = "iCalendar では " + std::to_string(kLastJournalYear) +
                         " 年より後の日付を書けないため、次の日を除いてエクスポートしました:";
        for (const std::string &date : late)
            status.Message += " " + date;
    }
    return status;
}

ExportStatus ExportTextFile(const std::string &dataPath, const MonthFile *shown,
                            const std::string &file, const DiaryOwnFiles &own) {
    ExportStatus status;
    if (!NotOwnFile(file, own, status))
        return status;
    std::vector<JournalDay> days;
    if (!CollectDiaryDays(dataPath, shown, days, status))
        return status;
    if (!Write(file, DiaryText(days), status))
        return status;
    status.Ok = true;
    status.Days = static_cast<int>(days.size());
    return status;
}

} // namespace velmarl
