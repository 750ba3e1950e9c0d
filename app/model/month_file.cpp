#include "app/model/month_file.h"

#include <cerrno>
#include <optional>

#include "app/model/date_text.h"
#include "app/model/program_state.h"
#include "app/model/settings.h"
#include "base/ascii.h"
#include "base/utf8.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

constexpr char kCrLfBytes[] = "\r\n";

bool EndsInLineEnd(std::string_view s) {
    return !s.empty() && (s.back() == '\n' || s.back() == '\r');
}

bool EndsInCrLf(std::string_view s) {
    return s.size() >= 2 && s.substr(s.size() - 2) == "\r\n";
}

// The day number of characters 10-11, taken as a number the way the file's
// writers meant it; nothing when it is no whole day.
std::optional<int> DayNumber(std::string_view field) {
    // Two digits, as every header the program writes has them.
    if (field.size() == 2 && field[0] >= '0' && field[0] <= '9' && field[1] >= '0' &&
        field[1] <= '9')
        return (field[0] - '0') * 10 + (field[1] - '0');
    const double value = LeadingNumber(field);
    const int day = static_cast<int>(value);
    if (value != day)
        return std::nullopt;
    return day;
}

} // namespace

std::string MonthFileName(int year, int month) {
    return "NI" + ZeroPadded(year, 4) + ZeroPadded(month, 2) + ".VLM";
}

bool IsMonthFileName(std::string_view name) {
    if (name.size() != 12)
        return false;
    const std::string upper = base::UpperAscii(name);
    if (upper.compare(0, 2, "NI") != 0 || upper.compare(8, 4, ".VLM") != 0)
        return false;
    for (std::size_t i = 2; i < 8; ++i)
        if (upper[i] < '0' || upper[i] > '9')
            return false;
    return true;
}

std::string DayHeader(int year, int month, int day) {
    return "<" + ZeroPadded(year, 4) + "/" + ZeroPadded(month, 2) + "/" + ZeroPadded(day, 2) +
           "> (" + WeekdayName(WeekdayOf(year, month, day)) + ")";
}

int HeaderDay(std::string_view line, int year, int month, int monthDays) {
    if (line.find('<') != 0 || line.find('>') != 11)
        return 0;
    if (line.substr(1, 4) != ZeroPadded(year, 4) || line.substr(6, 2) != ZeroPadded(month, 2))
        return 0;
    // A day the month does not have is text, not an index out of range.
    const std::optional<int> day = DayNumber(line.substr(9, 2));
    if (!day || *day < 1 || *day > monthDays || *day > kMaxMonthDays)
        return 0;
    return *day;
}

std::optional<std::string> DayHeaderLine(std::string_view text, int year, int month,
                                         int monthDays) {
    // Lines end as the reader ends them: CR LF, LF or a lone CR. Positions
    // are those of the file's bytes.
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t stop = text.find_first_of("\r\n", pos);
        if (stop == std::string_view::npos)
            stop = text.size();
        const std::string_view line = text.substr(pos, stop - pos);
        if (!line.empty() && line[0] == '<' &&
            HeaderDay(platform::Utf8ToCp932(line).Bytes, year, month, monthDays) != 0)
            return std::string(line);
        if (stop == text.size())
            break;
        pos = stop + (text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    }
    return std::nullopt;
}

std::string EntryCellText(std::string_view dayText) {
    const std::string_view shown = base::Utf8FirstCharacters(dayText, kEntryCellChars);
    // A cut text says so, as the grid's elision of a text too long for its
    // row does: a single long line would otherwise end as if complete.
    return shown.size() < dayText.size() ? std::string(shown) + "…" : std::string(shown);
}

std::string DateCellText(int year, int month, int day, std::string_view label) {
    return GridDate(year, month, day) + CrLf + " " + std::string(label);
}

void ResetMonth(MonthFile &m, int year, int month, int days) {
    m.Year = static_cast<int16_t>(year);
    m.Month = static_cast<int16_t>(month);
    m.DiskStamp = FileStamp{};
    m.Days = static_cast<int16_t>(days < 0 ? 0 : days > kMaxMonthDays ? kMaxMonthDays : days);
    for (int d = 0; d <= kMaxMonthDays; ++d) {
        m.DayText[d].clear();
        m.ReadBytes[d].clear();
        m.ReadText[d].clear();
        m.DiskText[d].clear();
    }
    m.FileName = MonthFileName(year, month);
    m.Unreadable = false;
    m.Dirty = false;
}

void ParseMonthFile(MonthFile &m, std::string_view bytes, MonthUse use) {
    // The day a line belongs to; 0 until the first header.
    int day = 0;
    // Text lines of the current day not yet decoded, all ended by CR LF: they
    // are decoded in one piece, which gives what decoding line by line and
    // appending CrLf would.
    std::size_t runStart = 0, runEnd = 0;
    // Days whose bytes, put together from two places of the file, would read
    // back differently: a lone CR before the header in between and an LF after it.
    std::array<bool, kMaxMonthDays + 1> joinedLineEnd{};
    const bool keep = use != MonthUse::TextsOnly;
    auto keepBytes = [&](std::string_view piece) {
        if (!keep)
            return;
        std::string &kept = m.ReadBytes[day];
        if (!kept.empty() && kept.back() == '\r' && !piece.empty() && piece.front() == '\n')
            joinedLineEnd[day] = true;
        kept.append(piece);
    };
    auto flush = [&] {
        if (runEnd > runStart) {
            const std::string_view run = bytes.substr(runStart, runEnd - runStart);
            keepBytes(run);
            m.DayText[day] += platform::Cp932ToUtf8(run);
        }
        runStart = runEnd;
    };
    std::size_t pos = 0;
    runStart = runEnd = 0;
    while (pos < bytes.size()) {
        // A line ends at CR LF, LF or a lone CR; the last one may have no end.
        std::size_t stop = pos;
        while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n')
            ++stop;
        std::size_t next = stop;
        if (stop < bytes.size()) {
            next = stop + 1;
            if (bytes[stop] == '\r' && next < bytes.size() && bytes[next] == '\n')
                ++next;
        }
        const std::string_view line = bytes.substr(pos, stop - pos);
        const int header = HeaderDay(line, m.Year, m.Month, m.Days);
        if (header != 0) {
            flush();
            // A header makes its day current without clearing it: a day that
            // the file heads twice keeps the text of both places.
            day = header;
            runStart = runEnd = next;
        } else if (next - stop == 2) {
            runEnd = next;
        } else {
            flush();
            keepBytes(bytes.substr(pos, next - pos));
            m.DayText[day] += platform::Cp932ToUtf8(line);
            m.DayText[day] += CrLf;
            runStart = runEnd = next;
        }
        pos = next;
    }
    flush();
    if (keep)
        m.ReadText = m.DayText;
    for (int d = 0; d <= kMaxMonthDays; ++d)
        if (joinedLineEnd[d])
            m.ReadBytes[d].clear(); // written from its text instead
}

std::string MonthFileBytes(const MonthFile &m, std::u32string *unencodable) {
    std::string out;
    std::size_t size = 0;
    for (const std::string &text : m.DayText)
        size += text.size() + 24;
    out.reserve(size);
    auto appendDay = [&](int d) {
        const std::string &text = m.DayText[d];
        if (text == m.ReadText[d] && !m.ReadBytes[d].empty()) {
            out += m.ReadBytes[d]; // not edited: exactly as read
            if (!EndsInLineEnd(m.ReadBytes[d]))
                out += kCrLfBytes;
            return;
        }
        platform::Cp932Text encoded = platform::Utf8ToCp932(text);
        if (unencodable)
            for (char32_t c : encoded.Unencodable)
                if (unencodable->find(c) == std::u32string::npos)
                    *unencodable += c;
        out += encoded.Bytes;
        if (!EndsInCrLf(text))
            out += kCrLfBytes;
    };
    if (!m.DayText[0].empty())
        appendDay(0);
    for (int d = 1; d <= m.Days; ++d) {
        out += platform::Utf8ToCp932(DayHeader(m.Year, m.Month, d)).Bytes;
        out += kCrLfBytes;
        appendDay(d);
    }
    return out;
}

std::string MonthDayBytes(const MonthFile &m, int d) {
    // As appendDay of MonthFileBytes writes the day.
    const std::string &text = m.DayText[d];
    if (text == m.ReadText[d] && !m.ReadBytes[d].empty())
        return EndsInLineEnd(m.ReadBytes[d]) ? m.ReadBytes[d] : m.ReadBytes[d] + kCrLfBytes;
    std::string bytes = platform::Utf8ToCp932(text).Bytes;
    if (!text.empty() && !EndsInCrLf(text))
        bytes += kCrLfBytes;
    return bytes;
}

namespace {

constexpr char kNotSavedYet[] = "入力した内容は失われていませんが、まだ保存されていません。";

std::string TooLargeText(std::size_t limit) {
    return " は大きすぎるため表示しません (表示できるのは " + SizeText(limit) +
           " までです)。このファイルを上書きしないよう、この月は保存しません。";
}

MonthFileStatus ReadFailure(const std::string &path, int error) {
    if (error == EFBIG)
        return Fail(MonthFileError::TooLarge,
                    "日記ファイル " + path + TooLargeText(kMaxMonthFileBytes), error);
    return Fail(MonthFileError::ReadFailed,
                "日記ファイル " + path + " を読み込めませんでした (" +
                    platform::FileErrorText(error) +
                    ")。このファイルを上書きしないよう、この月は保存しません。",
                error);
}

} // namespace

MonthFileStatus LoadMonthFile(MonthFile &m, const std::string &dataPath, int year, int month,
                              MonthUse use) {
    ResetMonth(m, year, month, DaysOfMonth(year, month));
    const std::optional<std::string> found = platform::FindFileNoCase(dataPath, m.FileName);
    if (!found)
        return {}; // an empty month; nothing is created until something is saved
    m.FileName = *found;
    const std::string path = dataPath + *found;
    std::string bytes;
    if (int error = 0; !platform::ReadWholeFile(path, bytes, &error, kMaxMonthFileBytes)) {
        m.Unreadable = true;
        return ReadFailure(path, error);
    }
    ParseMonthFile(m, bytes, use);
    if (use == MonthUse::Editing)
        m.DiskStamp = StampOfBytes(path, bytes);
    MonthFileStatus status;
    for (int d = 1; d <= m.Days; ++d) {
        if (m.DayText[d].size() <= kMaxDayBytes)
            continue;
        // Not shown and never written over: the file keeps the day.
        m.DayText[d].clear();
        m.ReadText[d].clear();
        m.ReadBytes[d].clear();
        m.Unreadable = true;
        if (status.Ok())
            status =
                Fail(MonthFileError::TooLarge, "日記ファイル " + path + " の " + std::to_string(d) +
                                                   " 日の日記" + TooLargeText(kMaxDayBytes));
    }
    if (use == MonthUse::Editing)
        m.DiskText = m.DayText;
    return status;
}

MonthFileStatus SaveMonthFile(const MonthFile &m, const std::string &dataPath) {
    const std::string path = dataPath + m.FileName;
    if (m.Unreadable)
        return Fail(MonthFileError::Unreadable,
                    "日記ファイル " + path +
                        " を読み込めなかったため、上書きせずに保存を中止しました。" + kNotSavedYet);
    std::u32string unencodable;
    const std::string bytes = MonthFileBytes(m, &unencodable);
    if (!unencodable.empty())
        return Fail(MonthFileError::Unencodable,
                    "次の文字は日記ファイルに保存できません: " + ListedCharacters(unencodable) +
                        "。これらの文字を書き換えてから保存してください。" + kNotSavedYet);
    // The one check of every save: the file is still what was read or last
    // written here, or it is written over nothing it has not shown.
    if (ChangedOnDisk(m.DiskStamp, StampOfFile(path)))
        return Fail(
            MonthFileError::ChangedOnDisk,
            "日記ファイル " + path +
                " は読み込んだ後にほかのプログラムで変更されたため、上書きせずに保存を中止しまし"
                "た。" +
                kNotSavedYet);
    if (int error = 0; !platform::ReplaceFileAtomically(path, bytes, &error))
        return Fail(MonthFileError::WriteFailed,
                    "日記ファイル " + path + " を保存できませんでした (" +
                        platform::FileErrorText(error) + ")。" + kNotSavedYet,
                    error);
    m.DiskStamp = StampOfBytes(path, bytes);
    m.DiskText = m.DayText;
    return {};
}

std::vector<int> TakeEditedDays(const MonthFile &mine, MonthFile &theirs) {
    std::vector<int> taken;
    for (int d = 0; d <= mine.Days && d <= theirs.Days; ++d) {
        if (mine.DayText[d] == mine.DiskText[d])
            continue;
        theirs.DayText[d] = mine.DayText[d];
        theirs.ReadBytes[d] = mine.ReadBytes[d];
        theirs.ReadText[d] = mine.ReadText[d];
        taken.push_back(d);
    }
    return taken;
}

MonthFileStatus SaveMonth(const MonthFile &month, const std::string &dataPath) {
    if (!month.Dirty)
        return {};
    return SaveMonthFile(month, dataPath);
}

} // namespace velmarl
