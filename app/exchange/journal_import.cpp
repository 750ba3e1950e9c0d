/*
 * Brings the journals of an iCalendar text into the month files. ImportJournals parses the whole
 * text first, groups the usable journals by month and day, then loads, merges and saves one month
 * at a time, so a month that fails leaves a problem in the report while the others go on. Each
 * journal travels in two forms kept in step: the CP932 bytes, which are joined into the day, and
 * the text they read back as, which is compared with what the day holds. Counts and notes gather
 * in one ImportReport, which ImportSummary puts into words.
 */
#include "app/exchange/journal_import.h"

#include <cerrno>
#include <cstdio>
#include <map>

#include "app/exchange/exchange_module.h"
#include "app/exchange/journal_ical.h"
#include "app/model/date_text.h"
#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "app/model/text_file_status.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

constexpr char kCrLfBytes[] = "\r\n";

// "/tmp/a.ics" gives "a.ics"; a path without a slash comes back whole.
std::string BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// True when text holds piece as whole lines (the last line end aside: the
// last day of a file may have none): a journal already brought in, or
// written here, is not brought in again.
bool Holds(std::string_view text, std::string_view piece) {
    // Both bytes of a CR LF go, one at a time, so a piece matches whether or not the text ends its
    // last line.
    while (!piece.empty() && IsLineEnd(piece.back()))
        piece.remove_suffix(1);
    // A hit inside a longer line does not end the search, which resumes one byte further: "b" in
    // "ab\r\nb" fails at 1, after the "a", and is found at 4.
    for (std::size_t at = text.find(piece); at != std::string_view::npos;
         at = text.find(piece, at + 1)) {
        const std::size_t end = at + piece.size();
        if ((at == 0 || IsLineEnd(text[at - 1])) && (end == text.size() || IsLineEnd(text[end])))
            return true;
    }
    return false;
}

void AddCharacters(std::u32string &to, std::u32string_view characters) {
    for (char32_t c : characters)
        if (to.find(c) == std::u32string::npos)
            to += c;
}

// One journal as its day will hold it: the bytes, and the text they read back as.
struct Piece {
    // The two must say the same: whatever changes one has to remake the other, as PieceOf does.
    std::string Bytes, Text;
};

// A line the month file would read back as a header of the month gets a
// blank before it, so that the text stays on its own day.
std::string WithoutHeaderLines(const std::string &text, int year, int month, int &shifted) {
    const int days = DaysOfMonth(year, month);
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + pos, end - pos);
        // The line still carries its line end here. The blank put before it means it no longer
        // starts with "<"; the line itself is copied unchanged.
        if (!line.empty() && line[0] == '<' && DayHeaderLine(line, year, month, days).has_value()) {
            out += ' ';
            ++shifted;
        }
        out += line;
        pos = end;
    }
    return out;
}

Piece PieceOf(const JournalDay &day, const JournalExtra &extra, ImportReport &report) {
    std::u32string unholdable;
    std::string bytes = JournalDayBytes(day, extra, &unholdable);
    if (!unholdable.empty()) {
        // The first conversion left "?" for these characters, so the text is rewritten with their
        // codes and converted again. The empty extra keeps carried bytes out of this second pass.
        JournalDay coded = day;
        coded.Text = WithCharacterCodes(day.Text, unholdable);
        bytes = JournalDayBytes(coded, {}, nullptr);
        AddCharacters(report.Unholdable, unholdable);
    }
    // Read back from the bytes instead of taken from the journal, so that Holds compares text that
    // went through the same conversion as the day's.
    std::string text = platform::Cp932ToUtf8(bytes);
    int shifted = 0;
    std::string kept = WithoutHeaderLines(text, day.Year, day.Month, shifted);
    // The bytes are remade from the text only when a line was shifted. Doing it every time would
    // lose carried bytes that the text cannot give back.
    if (shifted > 0) {
        report.HeaderLines += shifted;
        text = std::move(kept);
        bytes = platform::Utf8ToCp932(text).Bytes;
    }
    return {std::move(bytes), std::move(text)};
}

std::string DateKeyText(int year, int month, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// The line above journals added after a day's own entry, in CP932.
std::string MergeLineBytes(std::string_view fileName, ImportDate today) {
    std::string line = "――――― 取り込み (" + std::string(fileName) + ", " +
                       DateKeyText(today.Year, today.Month, today.Day) + ") ―――――";
    // The file name may hold characters CP932 lacks; they become codes here, before the
    // conversion. They are not added to the report's Unholdable.
    line = WithCharacterCodes(line, platform::Cp932CannotHold(line));
    return platform::Utf8ToCp932(line).Bytes + kCrLfBytes;
}

struct DayPieces {
    int Day = 0;
    std::vector<Piece> Pieces;
};

// What one month's import did, added to the report once the month is written.
struct MonthCounts {
    int Added = 0, Merged = 0, Present = 0;
};

// Puts the journals of one day into the month model; false when it changed nothing.
bool MergeDay(MonthFile &m, const DayPieces &day, const std::string &mergeLine, MonthCounts &counts,
              std::vector<std::string> &problems) {
    const int d = day.Day;
    // Taken before anything changes, since it decides three things below: whether the old text is
    // searched, whether the merge line is written, and which count goes up.
    const bool hadEntry = HasEntry(m.DayText[d]);
    std::string joinedBytes, joinedText;
    for (const Piece &piece : day.Pieces) {
        // Searching joinedText as well catches a journal that stands twice in the same calendar
        // text; the second one counts as present.
        if ((hadEntry && Holds(m.DayText[d], piece.Text)) || Holds(joinedText, piece.Text)) {
            ++counts.Present;
            continue;
        }
        // Pieces "A\r\n" and "B\r\n" join as "A\r\n\r\nB\r\n". Bytes and text get the same
        // addition, so they stay in step.
        if (!joinedBytes.empty()) { // a blank line between two journals of the day
            joinedBytes += kCrLfBytes;
            joinedText += CrLf;
        }
        joinedBytes += piece.Bytes;
        joinedText += piece.Text;
    }
    if (joinedBytes.empty())
        return false;
    std::string bytes = hadEntry ? MonthDayBytes(m, d) + mergeLine + joinedBytes : joinedBytes;
    // The limit is for the whole day, the old entry and merge line included. A refused day is left
    // as it was in the model, and the month's other days still go in.
    if (bytes.size() > kMaxDayBytes) {
        problems.push_back(DateKeyText(m.Year, m.Month, d) +
                           " の日記は取り込むと大きくなりすぎる (" + SizeText(kMaxDayBytes) +
                           " を超える) ため、取り込みませんでした。");
        return false;
    }
    // Written exactly as put together here: the day's own bytes stay as they were.
    m.DayText[d] = platform::Cp932ToUtf8(bytes);
    m.ReadText[d] = m.DayText[d];
    // Last of the three, because the move empties bytes, from which the text above is made.
    m.ReadBytes[d] = std::move(bytes);
    // Counts days, not journals: three journals put after one entry raise Merged by 1.
    ++(hadEntry ? counts.Merged : counts.Added);
    return true;
}

void ImportMonth(int year, int month, const std::vector<DayPieces> &days,
                 const std::string &mergeLine, const std::string &dataPath, ImportReport &report) {
    MonthFile m;
    MonthFileStatus status = LoadMonthFile(m, dataPath, year, month);
    if (!status.Ok()) {
        report.Problems.push_back(status.Message() + "この月には取り込んでいません。");
        return;
    }
    MonthCounts counts;
    bool changed = false;
    // MergeDay stands left of the ||, so it runs for each day; with changed first, the days after
    // the first changed one would be skipped.
    for (const DayPieces &day : days)
        changed = MergeDay(m, day, mergeLine, counts, report.Problems) || changed;
    report.Present += counts.Present;
    // A month that gained nothing is not saved, so importing the same file again leaves its month
    // file alone.
    if (!changed)
        return;
    m.Dirty = true;
    status = SaveMonthFile(m, dataPath);
    if (!status.Ok()) {
        report.Problems.push_back(status.Message() + "この月には取り込んでいません。");
        return;
    }
    // Added only after the save succeeded, so the report does not claim days that never reached
    // the file.
    report.Added += counts.Added;
    report.Merged += counts.Merged;
    report.MonthsWritten.insert(year * 100 + month);
}

Failure<> ReadFailure(const std::string &file, int error) {
    if (error == EFBIG)
        return Fail("ファイル " + file + " は大きすぎるため読み込みません (読み込めるのは " +
                        SizeText(kMaxImportFileBytes) + " までです)。何も取り込んでいません。",
                    error);
    return Fail("ファイル " + file + " を読み込めませんでした (" + platform::FileErrorText(error) +
                    ")。何も取り込んでいません。",
                error);
}

} // namespace

ImportResult ImportJournals(std::string_view calendarText, std::string_view fileName,
                            const std::string &dataPath, ImportDate today) {
    // Comes before the parse because the iCalendar functions live in a module loaded on first use.
    if (const Status module = JournalFunctionsLoaded(); !module.Ok())
        return module.Error();
    const Result<JournalParse> read = ParseJournalCalendar(calendarText);
    if (!read.Ok())
        return Fail(read.Message() + "何も取り込んでいません。");
    const JournalParse &parsed = read.Value();
    ImportReport report;
    for (JournalSkip skip : parsed.Skipped)
        ++(skip == JournalSkip::NoDate       ? report.NoDate
           : skip == JournalSkip::OutOfRange ? report.OutOfRange
                                             : report.NotJournal);
    // Month by month in date order, each day's journals in the order of the file.
    std::map<int, std::map<int, DayPieces>> months;
    // Days and Extras run in parallel, so one index serves both.
    for (std::size_t i = 0; i < parsed.Days.size(); ++i) {
        const JournalDay &day = parsed.Days[i];
        if (!HasEntry(day.Text)) {
            ++report.Empty;
            continue;
        }
        // May 1995 has the key 199505, which / 100 and % 100 split again below. The maps keep
        // months and days ascending, and the first journal of a date creates its entry.
        DayPieces &pieces = months[day.Year * 100 + day.Month][day.Day];
        pieces.Day = day.Day;
        pieces.Pieces.push_back(PieceOf(day, parsed.Extras[i], report));
    }
    const std::string mergeLine = MergeLineBytes(fileName, today);
    for (const auto &[key, byDay] : months) {
        std::vector<DayPieces> days;
        for (const auto &entry : byDay)
            days.push_back(entry.second);
        // A failure here goes to Problems, so the result can be Ok while some months were not
        // written.
        ImportMonth(key / 100, key % 100, days, mergeLine, dataPath, report);
    }
    return report;
}

ImportResult ImportJournalFile(const std::string &file, const std::string &dataPath,
                               ImportDate today) {
    std::string bytes;
    if (int error = 0; !platform::ReadWholeFile(file, bytes, &error, kMaxImportFileBytes))
        return ReadFailure(file, error);
    return ImportJournals(bytes, BaseName(file), dataPath, today);
}

std::string ImportSummary(const ImportResult &imported) {
    if (!imported.Ok())
        return imported.Message();
    const ImportReport &r = imported.Value();
    std::string out = "新しく書いた日: " + std::to_string(r.Added) + " 日\n" +
                      "日記の後に書き足した日: " + std::to_string(r.Merged) + " 日";
    if (r.Present > 0)
        out += "\n同じ内容が既にあったため書かなかった記事: " + std::to_string(r.Present) + " 件";
    std::string skipped;
    // Reasons with a zero count are left out and the rest joined by "、": two without a date and
    // one empty give "日付のないもの 2 件、本文のないもの 1 件".
    const auto skip = [&skipped](int count, const char *why) {
        if (count > 0)
            skipped += std::string(skipped.empty() ? "" : "、") + why + " " +
                       std::to_string(count) + " 件";
    };
    skip(r.NoDate, "日付のないもの");
    skip(r.OutOfRange, "扱えない日付のもの");
    skip(r.NotJournal, "日記 (VJOURNAL) でない予定や ToDo");
    skip(r.Empty, "本文のないもの");
    if (!skipped.empty())
        out += "\n取り込まなかった記事: " + skipped;
    if (!r.Unholdable.empty())
        out += "\n日記のファイルに保存できない文字を [U+コード] の形で書きました: " +
               ListedCharacters(r.Unholdable);
    if (r.HeaderLines > 0)
        out += "\n日付の見出しと同じ形の行 " + std::to_string(r.HeaderLines) +
               " 行は、先頭に空白を入れて書きました。";
    for (const std::string &problem : r.Problems)
        out += "\n" + problem;
    return out;
}

} // namespace velmarl
