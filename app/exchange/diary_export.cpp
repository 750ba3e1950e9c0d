/*
 * Turns the diary's month files into one export file, either an iCalendar text or plain text. Both
 * exports take the same path: refuse a target that is one of the diary's own files, gather the
 * days that have an entry, build the whole output in memory and hand it over in a single write.
 * The first step that fails ends the export with its error, so the target is touched only once all
 * that goes into it is at hand.
 */
#include "app/exchange/diary_export.h"

#include <cstdio>

#include "app/exchange/exchange_module.h"
#include "app/model/date_text.h"
#include "app/model/diary_files.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

Status Write(const std::string &file, const std::string &bytes) {
    if (int error = 0; !platform::ReplaceFileAtomically(file, bytes, &error))
        return Fail("エクスポート先 " + file + " に書き込めませんでした (" +
                        platform::FileErrorText(error) + ")。",
                    error);
    return {};
}

// Refused when file is one of the diary's own.
Status NotOwnFile(const std::string &file, const DiaryOwnFiles &own) {
    if (const std::string ownFile = OwnFileAt(file, own); !ownFile.empty())
        return Fail("エクスポート先 " + OwnFileRefusal(file, ownFile));
    return {};
}

} // namespace

Result<std::vector<JournalDay>> CollectDiaryDays(const std::string &dataPath,
                                                 const MonthFile *shown, MonthUse use) {
    std::vector<JournalDay> days;
    std::vector<std::string> unreadable;
    const bool withBytes = use != MonthUse::TextsOnly;
    const Status read = VisitDiaryMonths(
        dataPath, shown,
        [&](const MonthFile &month, const MonthFileStatus &file) {
            // A month that fails does not end the visit; its path is kept so that one message can
            // name all the unreadable files.
            if (!file.Ok()) {
                unreadable.push_back(dataPath + month.FileName);
                return;
            }
            for (int d = 1; d <= month.Days; ++d)
                if (HasEntry(month.DayText[d]))
                    days.push_back({month.Year, month.Month, d, month.DayText[d],
                                    withBytes ? MonthDayBytes(month, d) : std::string()});
        },
        use);
    if (!read.Ok())
        return Fail(read.Message() + "エクスポートしませんでした。", read.Errno());
    if (!unreadable.empty()) {
        std::string message = "次の日記ファイルを読み込めなかったため、エクスポートしませんでした:";
        for (const std::string &path : unreadable)
            message += "\n" + path;
        return Fail(std::move(message));
    }
    return days;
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
    // Only a reservation, so a wrong guess costs speed, not text. A day line such as "1995-05-03
    // (水)" with its LF takes 17 bytes in UTF-8; the blank line before it and a closing LF make 19,
    // within the 24 allowed.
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
        // "a\r\nb\rc" gives "a" and LF with from at 3, then "b" and LF with from at 5; the "c"
        // after the last CR is appended below the loop. A CR as the very last character counts as
        // a lone one.
        for (std::size_t cr = rest.find('\r'); cr != std::string_view::npos;
             cr = rest.find('\r', from)) {
            out.append(rest.substr(from, cr - from));
            out += '\n';
            from = cr + (cr + 1 < rest.size() && rest[cr + 1] == '\n' ? 2 : 1);
        }
        out.append(rest.substr(from));
        // The LF put before the next day makes a blank line only if this day's text has ended its
        // own last line.
        if (!text.empty() && out.back() != '\n')
            out += '\n';
    }
    return out;
}

ExportResult ExportCalendarFile(const std::string &dataPath, const MonthFile *shown,
                                const std::string &file, const DiaryOwnFiles &own,
                                std::time_t stamp) {
    if (const Status refused = NotOwnFile(file, own); !refused.Ok())
        return refused.Error();
    // Asked before any text is made: without the module JournalCalendarText answers with an empty
    // string, which would then replace the target.
    if (const Status module = JournalFunctionsLoaded(); !module.Ok())
        return module.Error();
    const Result<std::vector<JournalDay>> days = CollectDiaryDays(dataPath, shown);
    if (!days.Ok())
        return days.Error();
    // The same test by which JournalCalendarText skips a day, so the count of days less these is
    // the number of entries written.
    std::vector<std::string> late;
    for (const JournalDay &day : days.Value())
        if (!JournalDateWritable(day.Year, day.Month, day.Day))
            late.push_back(std::to_string(day.Year) + "/" + std::to_string(day.Month) + "/" +
                           std::to_string(day.Day));
    if (const Status written = Write(file, JournalCalendarText(days.Value(), stamp)); !written.Ok())
        return written.Error();
    ExportReport report;
    report.Days = static_cast<int>(days.Value().size() - late.size());
    if (!late.empty()) {
        report.LeftOut = "iCalendar では " + std::to_string(kLastJournalYear) +
                         " 年より後の日付を書けないため、次の日を除いてエクスポートしました:";
        for (const std::string &date : late)
            report.LeftOut += " " + date;
    }
    return report;
}

ExportResult ExportTextFile(const std::string &dataPath, const MonthFile *shown,
                            const std::string &file, const DiaryOwnFiles &own) {
    if (const Status refused = NotOwnFile(file, own); !refused.Ok())
        return refused.Error();
    // The text needs no day's bytes.
    const Result<std::vector<JournalDay>> days =
        CollectDiaryDays(dataPath, shown, MonthUse::TextsOnly);
    if (!days.Ok())
        return days.Error();
    // No check of the iCalendar module here, since DiaryText uses none of its functions; no date
    // is left out either, so LeftOut stays empty.
    if (const Status written = Write(file, DiaryText(days.Value())); !written.Ok())
        return written.Error();
    return ExportReport{static_cast<int>(days.Value().size()), {}};
}

} // namespace velmarl
