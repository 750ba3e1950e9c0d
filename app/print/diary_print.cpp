/*
 * Turns a range of months into one document for the printing layer. DiaryPrintDocument first has
 * CheckRange reject a bad range, then walks month by month, taking the shown month from memory and
 * the others from their files. DayOf builds each day from its date, holiday, six-day label and
 * text. One unreadable file ends the whole job with a message, so the caller gets either the
 * complete range or an error.
 */
#include "app/print/diary_print.h"

#include "app/model/calendar_option_values.h"
#include "app/model/date_text.h"
#include "app/model/diary_text.h"
#include "calendar/holidays.h"
#include "calendar/japanese_holidays.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

using platform::print::PrintChoice;
using platform::print::PrintDocument;
using platform::print::PrintedDay;
using platform::print::PrintedMonth;

std::string MonthHeading(int year, int month) {
    return std::to_string(year) + "年" + std::to_string(month) + "月";
}

// The text as printed: the codec's carriers as U+FFFD, lines split by '\n',
// the last line end dropped.
std::string PrintedText(const std::string &dayText) {
    // A CR LF pair, a lone CR and a lone LF each become one '\n'. Only one line end is dropped at
    // the end, so a text closing with two of them keeps one.
    const std::string text = ExternalText(dayText);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

PrintedDay DayOf(const MonthFile &m, int d, const RokuyoLabels &labels,
                 const PrintOptions &options) {
    PrintedDay day;
    const int weekday = WeekdayOf(m.Year, m.Month, d);
    day.Date =
        std::to_string(m.Month) + "月" + std::to_string(d) + "日 (" + WeekdayName(weekday) + ")";
    // Weekday 0 is marked as a holiday from the start; the lookups below can only add to that, not
    // take it back.
    day.Holiday = weekday == 0;
    if (options.PresentHolidays) {
        if (const auto holiday = qmx::JapaneseHolidayOn(m.Year, m.Month, d)) {
            day.Holiday = true;
            day.Notes = std::string(holiday->Name);
        }
    } else {
        // This branch sets the flag alone: a holiday's name reaches Notes only with
        // PresentHolidays.
        int ignored = 0;
        day.Holiday = day.Holiday || qmx::IsPublicHoliday(m.Year, m.Month, d, ignored) != 0;
    }
    // The label follows a holiday name after a full-width blank, or stands alone.
    if (!labels[d].empty())
        day.Notes += (day.Notes.empty() ? "" : "　") + labels[d];
    if (HasEntry(m.DayText[d]))
        day.Text = PrintedText(m.DayText[d]);
    return day;
}

Status CheckRange(const PrintChoice &c) {
    const auto valid = [](int year, int month) {
        return year >= 1 && year <= 9999 && month >= 1 && month <= 12;
    };
    if (!valid(c.FromYear, c.FromMonth) || !valid(c.ToYear, c.ToMonth))
        return Fail("印刷する月は 1 年 1 月から 9999 年 12 月までで指定してください。");
    // Both ends count: 2023/11 to 2024/2 gives 12 + (2 - 11) + 1 = 4. An end one month before the
    // start gives 0, hence the test against 1.
    const int months = (c.ToYear - c.FromYear) * 12 + (c.ToMonth - c.FromMonth) + 1;
    if (months < 1)
        return Fail("印刷する範囲の終わりの月が始めの月より前です。");
    if (months > kMaxPrintMonths)
        return Fail("一度に印刷できるのは " + std::to_string(kMaxPrintMonths / 12) +
                    " 年分までです。");
    return {};
}

} // namespace

PrintOptions StoredPrintOptions() {
    return {ReadPresentHolidays(), ReadRokuyoAllYears()};
}

Result<PrintDocument> DiaryPrintDocument(const std::string &dataPath, const MonthFile *shown,
                                         const PrintChoice &choice, const PrintOptions &options,
                                         const LocalDateTime &now) {
    if (const Status range = CheckRange(choice); !range.Ok())
        return range.Error();
    PrintDocument document;
    document.PaperSize = choice.PaperSize;
    document.Title = "日記 " + MonthHeading(choice.FromYear, choice.FromMonth);
    if (choice.FromYear != choice.ToYear || choice.FromMonth != choice.ToMonth)
        document.Title += "〜" + MonthHeading(choice.ToYear, choice.ToMonth);
    document.Footer = "印刷日: " + LongDateText(now.Year, now.Month, now.Day);
    MonthFile read;
    // After month 12 the year goes up and the month returns to 1, so 2023/12 is followed by
    // 2024/1.
    for (int year = choice.FromYear, month = choice.FromMonth;
         year < choice.ToYear || (year == choice.ToYear && month <= choice.ToMonth);
         month == 12 ? (++year, month = 1) : ++month) {
        // read is one buffer, refilled for each month that comes from disk; m points to it or to
        // the shown month, whose edits are printed without having been saved.
        const MonthFile *m = &read;
        if (shown != nullptr && shown->Year == year && shown->Month == month) {
            m = shown;
        } else if (const MonthFileStatus status =
                       LoadMonthFile(read, dataPath, year, month, MonthUse::TextsOnly);
                   !status.Ok()) {
            return Fail("日記ファイル " + dataPath + read.FileName + " を読み込めなかったため (" +
                            (status.Why() == MonthFileError::TooLarge
                                 ? "大きすぎます"
                                 : platform::FileErrorText(status.Errno())) +
                            ")、印刷しませんでした。",
                        status.Errno());
        }
        RokuyoLabels labels;
        FillShownRokuyo(year, month, m->Days, options.RokuyoAllYears, labels);
        PrintedMonth printed;
        printed.Heading = MonthHeading(year, month);
        for (int d = 1; d <= m->Days; ++d) {
            PrintedDay day = DayOf(*m, d, labels, options);
            // Without EmptyDays a day is kept for its text alone: a holiday name or label does not
            // bring it in. A month left with no days still gets its heading.
            if (choice.EmptyDays || !day.Text.empty())
                printed.Days.push_back(std::move(day));
        }
        document.Months.push_back(std::move(printed));
    }
    return document;
}

} // namespace velmarl
