#include "app/window/shown_month.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/model/calendar_option_values.h"
#include "app/model/date_text.h"
#include "app/model/startup.h"
#include "app/window/frm_main.h"
#include "platform/forms/services.h"
#include "platform/system/files.h"

namespace velmarl {

// The settings of the grid, the editor and the date box drop their
// forms::Result with (void): cells are set by an index of the grid's 31 rows
// and two columns, texts and colours are of the properties' types, and a
// refused focus (a hidden grid) leaves the focus where it is.
namespace {

constexpr int kGridRows = 31;
constexpr int kGridCols = 2;
constexpr int kDateCol = 0;
constexpr int kEntryCol = 1;
constexpr int kKeepMine = ChangeQuestion::kKeepMine, kTakeTheirs = ChangeQuestion::kTakeTheirs;

// The grid's index of a cell for TextArray.
int Cell(int row, int col) {
    return row * kGridCols + col;
}

void Tell(const std::string &message) {
    forms::MsgBox(message, forms::kExclamation);
}

// The text of the window as a file: CP932 when it can hold every character,
// else UTF-8, so that keeping it beside loses nothing.
std::string KeptBytes(const std::string &cp932, const std::u32string &unencodable,
                      const std::string &utf8) {
    return unencodable.empty() ? cp932 : utf8;
}

} // namespace

std::string ShortTimeNow(std::string_view dayStart) {
    const LocalDateTime now = AdjustedNow(dayStart);
    return ShortTimeText(now.Hour, now.Minute);
}

ShownMonth::ShownMonth(forms::Form &form, const ProgramState &state, MonthCursor &cursor,
                       ChangeQuestion &question, ShownMonthHost host)
    : form_(form), state_(state), cursor_(cursor), question_(question), host_(std::move(host)) {}

forms::Control &ShownMonth::Grid() {
    return form_(frm_main::Grid1);
}

forms::Control &ShownMonth::Editor() {
    return form_(frm_main::TxtEditor);
}

// ---------------------------------------------------------------- load and save

void ShownMonth::Load() {
    Load(month_.Year, month_.Month);
}

void ShownMonth::Load(int year, int month) {
    std::optional<MonthCursor::GridEventsSuppressed> suppressed;
    suppressed.emplace(cursor_);
    forms::Control &grid = Grid();
    // Cells are filled by position: the current cell moves once, at the end.
    for (int row = 0; row < kGridRows; ++row)
        for (int col = 0; col < kGridCols; ++col)
            (void)grid.Set("TextArray", Cell(row, col), "");
    // The middle calendar shows this month, so its MDays is the model's day count.
    const MonthFileStatus status = LoadMonthFile(month_, state_.DataPath, year, month);
    const int16_t days = month_.Days;

    // Hidden while filled, the grid would pass the focus on to the to-do box
    // and not take it back: the next keys would land there.
    const bool focused = grid.HasFocus();
    (void)grid.Set("Visible", false);
    WriteDateCells();
    cursor_.KeepInMonth();
    month_.Dirty = false;
    for (int d = 1; d <= days; ++d)
        (void)grid.Set("TextArray", Cell(d - 1, kEntryCol), EntryCellText(month_.DayText[d]));
    (void)grid.Set("Col", kEntryCol);
    cursor_.ScrollToDay();
    (void)grid.Set("Visible", true);
    if (focused)
        (void)grid.SetFocus();
    suppressed.reset();
    ShowDay();
    host_.Loaded();
    if (!status.Ok())
        Tell(status.Message());
}

bool ShownMonth::Save(const TellFunction &tell) {
    if (!month_.Dirty)
        return true;
    const MonthFileStatus status = SaveMonthFile(month_, state_.DataPath);
    if (status.Why() == MonthFileError::ChangedOnDisk)
        return ResolveChange(tell);
    if (!status.Ok()) {
        if (tell)
            tell(status.Message());
        return false;
    }
    month_.Dirty = false; // what is shown is what the file holds
    return true;
}

bool ShownMonth::Save() {
    return Save(Tell);
}

bool ShownMonth::Leave() {
    if (!Save())
        return false; // the user was told; the month stays shown with its edits
    (void)Editor().Set("Text", "");
    return true;
}

// ---------------------------------------------------------------- the grid, the editor, the date
// box

void ShownMonth::WriteDateCells() {
    FillShownRokuyo(month_.Year, month_.Month, month_.Days, state_.Options.RokuyoAllYears, labels_);
    forms::Control &grid = Grid();
    for (int d = 1; d <= month_.Days; ++d)
        (void)grid.Set("TextArray", Cell(d - 1, kDateCol),
                       DateCellText(month_.Year, month_.Month, d, labels_[d]));
    WriteDateColors();
}

void ShownMonth::WriteDateColors() {
    // In the middle calendar's colours, which shows this month: its special
    // days (today's holidays or the fixed list, as ticked) and its own day and
    // holiday colours. A plain day keeps the grid's text colour.
    forms::Control &middle = form_(frm_main::QMXlndr, 1);
    const auto dayColor = static_cast<uint32_t>(middle.Int("DayColor"));
    const std::vector<uint32_t> colors =
        DayColorsOf(month_.Year, month_.Month, middle.Text("SpecialDays"), dayColor,
                    static_cast<uint32_t>(middle.Int("HolidayColor")));
    forms::Control &grid = Grid();
    for (int d = 1; d <= month_.Days && d < static_cast<int>(colors.size()); ++d)
        (void)grid.Set("ForeColorArray", Cell(d - 1, kDateCol),
                       colors[static_cast<std::size_t>(d)] == dayColor
                           ? int64_t{-1}
                           : int64_t{colors[static_cast<std::size_t>(d)]});
}

void ShownMonth::RefreshDateCells() {
    WriteDateCells(); // by position: the cursor, top row and selection stay
}

void ShownMonth::ShowDay() {
    const int day = std::clamp<int>(static_cast<int>(Grid().Int("Row")) + 1, 1, kMaxMonthDays);
    const std::string &text = month_.DayText[static_cast<std::size_t>(day)];
    const std::string shown = text == CrLf ? std::string() : text;
    (void)Editor().Set("Text", shown);
    (void)form_(frm_main::TxtDate).Set("Text", DateBoxText(day));
    (void)Editor().Set("SelStart", static_cast<int64_t>(Editor().Text("Text").size()));
}

void ShownMonth::ShowDate() {
    (void)form_(frm_main::TxtDate).Set("Text", DateBoxText(cursor_.Day()));
}

std::string ShownMonth::DateBoxText(int day) const {
    day = std::clamp<int>(day, 0, kMaxMonthDays);
    // The holiday the calendars colour is named beside its date.
    const std::string holiday =
        HolidayNameOn(month_.Year, month_.Month, day, state_.Options.PresentHolidays);
    const std::string date = day >= 1 && day <= month_.Days
                                 ? LongDateText(month_.Year, month_.Month, day)
                                 : std::string();
    return date + (holiday.empty() ? std::string() : "  " + holiday) + "  " +
           ShortTimeNow(state_.DayStart);
}

// ---------------------------------------------------------------- changes made elsewhere

bool ShownMonth::OnDiskChange(const std::string &path) {
    if (path != Path() || month_.Unreadable)
        return false;
    const FileStamp now = StampOfFile(path);
    if (!now.Exists && month_.DiskStamp.Exists) {
        month_.DiskStamp = FileStamp{};
        month_.Dirty = true; // written again at the next save
        Tell("日記ファイル " + path +
             " がほかのプログラムによって削除されました。表示している内容は残っています。"
             "次に保存するときに、このファイルを書き直します。");
        return true;
    }
    if (!ChangedOnDisk(month_.DiskStamp, now))
        return true; // our own save, or only touched
    if (month_.Dirty) {
        ResolveChange(Tell);
        return true;
    }
    Load(); // keeps the cursor day; nothing to tell
    return true;
}

bool ShownMonth::ResolveChange(const TellFunction &tell) {
    const std::string path = Path();
    const int answer = question_.Ask("日記ファイル", path);
    if (answer != kKeepMine && answer != kTakeTheirs)
        return false; // the text stays here, unsaved; the next save asks again
    std::string failure, kept;
    if (answer == kKeepMine) {
        std::string theirs;
        if (!platform::ReadWholeFile(path, theirs)) {
            tell("日記ファイル " + path + " を読み込めなかったため、保存を中止しました。");
            return false;
        }
        kept = KeepBeside(path, theirs, failure);
        if (kept.empty()) {
            tell(failure);
            return false;
        }
        // Only the days edited here go over the file as it is now: the rest
        // of this window's month is what the other program (a sync) replaced.
        MonthFile merged;
        ResetMonth(merged, month_.Year, month_.Month, month_.Days);
        merged.FileName = month_.FileName;
        ParseMonthFile(merged, theirs);
        merged.DiskStamp = StampOfBytes(path, theirs); // seen now: mine goes over it
        const std::vector<int> taken = TakeEditedDays(month_, merged);
        const MonthFileStatus status = SaveMonthFile(merged, state_.DataPath);
        if (!status.Ok()) {
            tell(status.Message() + "\r\nディスク上にあった内容は " + kept + " に残しました。");
            return false;
        }
        std::string days;
        for (const int d : taken)
            if (d > 0)
                days += (days.empty() ? "" : "、") + std::to_string(d) + " 日";
        Load();                   // shows the file as it now is
        if (!question_.Closing()) // closing, the question said what would be done
            tell("この画面の内容を " + path + " に保存しました" +
                 (days.empty() ? std::string() : " (この画面で変更した " + days + ")") +
                 "。ほかの日はほかのプログラムが書いた内容のままです。保存する前のディスク上の内容"
                 "は " +
                 kept + " に残しました。");
        return true;
    }
    std::u32string unencodable;
    const std::string mine = MonthFileBytes(month_, &unencodable);
    std::string utf8;
    if (!unencodable.empty()) {
        for (int d = 1; d <= month_.Days; ++d)
            utf8 += DayHeader(month_.Year, month_.Month, d) + "\r\n" + month_.DayText[d];
    }
    kept = KeepBeside(path, KeptBytes(mine, unencodable, utf8), failure);
    if (kept.empty()) {
        tell(failure);
        return false;
    }
    Load();
    if (!question_.Closing())
        tell("ほかのプログラムが書いた内容を読み込みました。この画面にあった内容は " + kept +
             (unencodable.empty() ? "" : " (UTF-8)") + " に残しました。");
    return true;
}

} // namespace velmarl
