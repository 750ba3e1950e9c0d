#include "app/window/main_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/dialogs/storable_text.h"
#include "app/model/date_text.h"
#include "app/model/program_state.h"
#include "app/model/rokuyo.h"
#include "app/model/settings.h"
#include "app/model/startup.h"
#include "app/window/calendar_options.h"
#include "app/window/frm_main.h"
#include "calendar/dates.h"
#include "platform/forms/services.h"
#include "platform/system/clock.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace velmarl {

// The window's settings of FrmMain's own controls drop their forms::Result
// with (void): each names a control and property the form has (Create checks
// the controls; the runtime reports an unknown property on stderr, and a test
// fails on it) with a value of the property's type and range, so none is
// refused. A refused focus (a hidden or disabled control) leaves the focus
// where it is, which is all the window could do about it.
namespace {

constexpr int kGridRows = 31;
constexpr int kGridCols = 2;
constexpr int kDateCol = 0;
constexpr int kEntryCol = 1;
constexpr int kMinimised = 1;
// The grid's index of a cell for TextArray.
int Cell(int row, int col) {
    return row * kGridCols + col;
}

void Tell(const std::string &message) {
    forms::MsgBox(message, forms::kExclamation);
}

} // namespace

std::string MainWindowTitle(std::string_view dayStart) {
    const LocalDateTime now = AdjustedNow(dayStart);
    return "ベルマー -［ " + TitleDate(now.Year, now.Month, now.Day) + " ］";
}

std::unique_ptr<MainWindow> MainWindow::Create(ProgramState &state, std::string *error) {
    std::unique_ptr<forms::Form> form = forms::LoadForm("FrmMain", error);
    if (!form)
        return nullptr;
    for (const char *name : {frm_main::QMXlndr, frm_main::Grid1, frm_main::TxtEditor,
                             frm_main::TxtDate, frm_main::TxtToDo, frm_main::LblBaseSize,
                             frm_main::Timer1, frm_main::TmrSync, frm_main::mnuStartTime}) {
        if (!form->Find(name, std::string_view(name) == frm_main::QMXlndr ? 0 : -1)) {
            if (error)
                *error = std::string("FrmMain に ") + name + " がありません";
            return nullptr;
        }
    }
    return std::unique_ptr<MainWindow>(new MainWindow(std::move(form), state));
}

MainWindow::MainWindow(std::unique_ptr<forms::Form> form, ProgramState &state)
    : form_(std::move(form)), state_(state),
      todo_(*form_, state, question_, [this] { WatchFiles(); }),
      cursor_(*form_, month_,
              {[this] { return entryEditor_.Editing(); }, [this] { return entryEditor_.Start(); },
               [this] { return LeaveMonth(); },
               [this](int year, int month) {
                   calendars_.Setup(year, month, CurDay());
                   LoadMonth(year, month);
               },
               [this] { (void)(*form_)(frm_main::TxtDate).Set("Text", DateBoxText()); }}),
      calendars_(*form_, state, month_, rokuyoLabel_), entryEditor_(*form_, month_, cursor_, state),
      geometry_(*form_, state,
                [this] {
                    if (entryEditor_.Editing())
                        entryEditor_.Place();
                }),
      syncs_(state,
             {[this] { return entryEditor_.Editing(); }, [this] { return question_.Open(); },
              [this] { return SaveMonth(); }, [this](const SyncReport &report) { Synced(report); },
              [this](bool running) {
                  (void)(*form_)(frm_main::TmrSync).Set("Enabled", running);
                  UpdateTitle();
              }}) {
    entryEditor_.Committed = [this] {
        calendars_.UpdateEntryMarks();
        RefreshSearch();
    };
    Bind();
}

MainWindow::~MainWindow() = default;

void MainWindow::Show() {
    form_->Show();
}

void MainWindow::Bind() {
    forms::Form &f = *form_;
    entryEditor_.Bind();
    // A committed entry is on disk at once: a crash or a kill after Shift+Enter
    // loses nothing committed.
    entryEditor_.OnCommitted([this] { SaveMonth(); });
    BindMenus();
    f.On(frm_main::Grid1, frm_main::on::KeyPress, [this](forms::Event &e) { OnGridKeyPress(e); });
    f.On("Form", frm_main::on::Load, [this](forms::Event &) { OnLoad(); });
    f.On("Form", frm_main::on::QueryUnload, [this](forms::Event &e) { OnQueryUnload(e); });
    f.On("Form", frm_main::on::Unload, [this](forms::Event &) { OnUnload(); });
    f.On("Form", frm_main::on::Resize, [this](forms::Event &) { OnResize(); });
    f.On(frm_main::Timer1, frm_main::on::Timer, [this](forms::Event &) { OnTimer(); });
    f.On(frm_main::TmrSync, frm_main::on::Timer, [this](forms::Event &) {
        syncs_.Poll();
        UpdateTitle();
    });
    f.On(frm_main::QMXlndr, frm_main::on::Click,
         [this](forms::Event &e) { cursor_.OnCalendarClick(e.index); });
    f.On(frm_main::TxtDate, frm_main::on::GotFocus,
         [this](forms::Event &) { (void)Grid().SetFocus(); });
    f.On(frm_main::Grid1, frm_main::on::KeyDown,
         [this](forms::Event &e) { cursor_.OnGridKeyDown(e); });
    f.On(frm_main::Grid1, frm_main::on::RowColChange,
         [this](forms::Event &) { cursor_.OnGridRowColChange(); });
    f.On(frm_main::Grid1, frm_main::on::SelChange,
         [this](forms::Event &) { cursor_.OnGridSelChange(); });
    f.On(frm_main::Grid1, frm_main::on::MouseUp, [this](forms::Event &) { ApplyRowHeights(); });
    // The first click of the two put the cursor on the day.
    f.On(frm_main::Grid1, frm_main::on::DblClick, [this](forms::Event &) {
        if (!entryEditor_.Editing())
            entryEditor_.Start();
    });
    BindOptionTicks(f, state_.Options,
                    {[this] { RefreshDateCells(); },
                     [this] {
                         SetupCalendars();
                         RefreshDateCells(); // the date column's holiday colours
                     },
                     [this] { calendars_.UpdateEntryMarks(); }});
}

// ---------------------------------------------------------------- load and unload

void MainWindow::OnLoad() {
    state_.AppDir = ProgramDir();
    (void)form_->Set("Caption", MainWindowTitle(state_.DayStart));
    // QMXlndr(0) is an element of an array (Create checked), so the others
    // are refused only when already loaded, which this first load is not.
    for (int i = 1; i < kCalendars; ++i)
        (void)form_->LoadElement(frm_main::QMXlndr, i);
    calendars_.NameForScreenReaders();
    calendars_.SetFonts();
    geometry_.Restore();
    geometry_.Layout();
    LoadOptionTicks(state_.Options); // before the calendars and the grid that show them
    ShowOptionTicks(*form_, state_.Options);
    const LocalDateTime today = AdjustedNow(state_.DayStart);
    cursor_.SetDay(today.Day);
    calendars_.Setup(today.Year, today.Month, CurDay());
    LoadMonth(today.Year, today.Month);
    todo_.Load();
    (void)Editor().Set("Visible", false);
    (void)(*form_)(frm_main::mnuTime).Set("Enabled", false); // until an entry is open
    form_->Show();
    (void)Grid().SetFocus();
    syncs_.WhenDue();
}

void MainWindow::OnQueryUnload(forms::Event &event) {
    // Nothing typed may be lost: an entry still being edited is committed
    // or dropped as the user chooses, and a save that fails keeps the window
    // open unless the user chooses to close without it.
    if (entryEditor_.Editing()) {
        const int answer = forms::MsgBox("編集中の日記があります。確定してから終了しますか？",
                                         forms::kYesNoCancel | forms::kQuestion);
        if (answer == forms::kCancel ||
            (answer == forms::kYes && !entryEditor_.Commit(/*saveNow=*/false))) {
            event.cancel = true;
            return;
        }
    }
    std::string failures;
    auto collect = [&failures](const std::string &message) {
        failures += (failures.empty() ? "" : "\n\n") + message;
    };
    // A save that fails tells why; one that returns false telling nothing was
    // the question about a change made elsewhere, cancelled: the window stays.
    const ChangeQuestion::WhileClosing closing(question_);
    if (!SaveMonth(collect) && failures.empty()) {
        event.cancel = true;
        return;
    }
    if (failures.empty())
        syncs_.AtClose();
    std::string todoFailure;
    if (!todo_.Save(todoFailure)) {
        if (todoFailure.empty()) {
            event.cancel = true;
            return;
        }
        collect(todoFailure);
    }
    if (failures.empty())
        return;
    const int answer = forms::MsgBox(failures + "\n\n保存しないで終了しますか？",
                                     forms::kYesNo | forms::kExclamation | forms::kDefaultButton2);
    if (answer != forms::kYes)
        event.cancel = true;
}

void MainWindow::OnUnload() {
    geometry_.WriteExitSettings(true);
    if (const Status ended = EndSettings(); !ended.Ok())
        Tell(ended.Message());
    if (searchWindow_ && searchWindow_->Form().IsLoaded())
        searchWindow_->Form().Unload(); // the program ends with its main window
}

void MainWindow::EndFromOutside() {
    std::string failures;
    const auto collect = [&failures](const std::string &message) {
        failures += (failures.empty() ? "" : "\n") + message;
    };
    const std::string monthPath = state_.DataPath + month_.FileName;
    if (entryEditor_.Editing()) {
        const std::string text = Editor().Text("Text");
        if (EntryStorable(text, month_.Year, month_.Month, month_.Days)) {
            entryEditor_.CommitWithoutAsking();
        } else {
            std::string keptAs;
            const int day = std::clamp<int>(CurDay(), 1, kMaxMonthDays);
            const std::string kept = "<" + std::to_string(CurYear()) + "/" +
                                     std::to_string(CurMonth()) + "/" + std::to_string(day) +
                                     "> の編集中の日記 (日記のファイルに保存できない文字を"
                                     "含むため、ここに残しました)\r\n" +
                                     text;
            int error = 0;
            if (platform::KeepRecoveryText(monthPath, kept, &keptAs, &error))
                collect("編集中の日記を " + keptAs + " に残しました。");
            else
                collect("編集中の日記を残せませんでした (" + platform::FileErrorText(error) +
                        ")。");
        }
    }
    SaveMonth(collect);
    todo_.SaveForEnding(collect);
    geometry_.WriteExitSettings(false);
    if (const Status ended = EndSettings(); !ended.Ok())
        collect(ended.Message());
    BeginSettings(); // the program may go on (a logout the user cancels)
    if (!failures.empty())
        std::fprintf(stderr, "velmarl: %s\n", failures.c_str());
}

// ---------------------------------------------------------------- layout, title, clock

void MainWindow::UpdateTitle() {
    // A sync that runs says how far it is, in the task bar too.
    const std::string syncing = syncs_.Status();
    (void)form_->Set("Caption",
                     (form_->Int("WindowState") == kMinimised ? ShortTimeNow()
                                                              : MainWindowTitle(state_.DayStart)) +
                         (syncing.empty() ? "" : "  " + syncing));
}

void MainWindow::OnResize() {
    geometry_.Layout();
    UpdateTitle();
}

void MainWindow::OnTimer() {
    // The title's date too: it passes the day-change hour while the program runs.
    UpdateTitle();
    (void)(*form_)(frm_main::TxtDate).Set("Text", DateBoxText());
    syncs_.WhenDue();
}

void MainWindow::Synced(const SyncReport &report) {
    // The sync ran while the window went on: a month changed here meanwhile
    // is left to the check of changes made elsewhere (at the file's notice
    // or the next save), which keeps what was typed.
    if (report.MonthsWritten.count(CurYear() * 100 + CurMonth()) != 0 && !month_.Dirty &&
        !entryEditor_.Editing())
        LoadMonth();
    RefreshSearch();
}

std::string MainWindow::ShortTimeNow() const {
    const LocalDateTime now = AdjustedNow(state_.DayStart);
    return ShortTimeText(now.Hour, now.Minute);
}

std::string MainWindow::DateBoxText() const {
    return DateBoxText(CurDay());
}

std::string MainWindow::DateBoxText(int day) const {
    day = std::clamp<int>(day, 0, kMaxMonthDays);
    // The holiday the calendars colour is named beside its date.
    const std::string holiday =
        HolidayNameOn(CurYear(), CurMonth(), day, state_.Options.PresentHolidays);
    const std::string date =
        day >= 1 && day <= month_.Days ? LongDateText(CurYear(), CurMonth(), day) : std::string();
    return date + (holiday.empty() ? std::string() : "  " + holiday) + "  " + ShortTimeNow();
}

// ---------------------------------------------------------------- calendars

bool MainWindow::LeaveMonth() {
    if (!SaveMonth())
        return false; // the user was told; the month stays shown with its edits
    (void)Editor().Set("Text", "");
    return true;
}

void MainWindow::SetupCalendars() {
    calendars_.Setup(CurYear(), CurMonth(), CurDay());
}

// ---------------------------------------------------------------- the month and the grid

void MainWindow::LoadMonth() {
    LoadMonth(CurYear(), CurMonth());
}

void MainWindow::LoadMonth(int year, int month) {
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
    calendars_.UpdateEntryMarks();
    WatchFiles();
    if (!status.Ok())
        Tell(status.Message());
}

void MainWindow::WriteDateCells() {
    FillShownRokuyo(CurYear(), CurMonth(), MonthDays(), state_.Options.RokuyoAllYears,
                    rokuyoLabel_);
    forms::Control &grid = Grid();
    for (int d = 1; d <= MonthDays(); ++d)
        (void)grid.Set("TextArray", Cell(d - 1, kDateCol),
                       DateCellText(CurYear(), CurMonth(), d, rokuyoLabel_[d]));
    WriteDateColors();
}

void MainWindow::WriteDateColors() {
    // In the middle calendar's colours, which shows this month: its special
    // days (today's holidays or the fixed list, as ticked) and its own day and
    // holiday colours. A plain day keeps the grid's text colour.
    forms::Control &middle = Calendar(1);
    const auto dayColor = static_cast<uint32_t>(middle.Int("DayColor"));
    const std::vector<uint32_t> colors =
        DayColorsOf(CurYear(), CurMonth(), middle.Text("SpecialDays"), dayColor,
                    static_cast<uint32_t>(middle.Int("HolidayColor")));
    forms::Control &grid = Grid();
    for (int d = 1; d <= MonthDays() && d < static_cast<int>(colors.size()); ++d)
        (void)grid.Set("ForeColorArray", Cell(d - 1, kDateCol),
                       colors[static_cast<std::size_t>(d)] == dayColor
                           ? int64_t{-1}
                           : int64_t{colors[static_cast<std::size_t>(d)]});
}

void MainWindow::RefreshDateCells() {
    WriteDateCells(); // by position: the cursor, top row and selection stay
}

bool MainWindow::SaveMonth(const std::function<void(const std::string &)> &tell) {
    if (!month_.Dirty)
        return true;
    const MonthFileStatus status = SaveMonthFile(month_, state_.DataPath);
    if (status.Why() == MonthFileError::ChangedOnDisk)
        return ResolveMonthChange(tell);
    if (!status.Ok()) {
        if (tell)
            tell(status.Message());
        return false;
    }
    month_.Dirty = false; // what is shown is what the file holds
    return true;
}

bool MainWindow::SaveMonth() {
    return SaveMonth(Tell);
}

void MainWindow::ShowDay() {
    const int day = std::clamp<int>(static_cast<int>(Grid().Int("Row")) + 1, 1, kMaxMonthDays);
    const std::string &text = month_.DayText[static_cast<std::size_t>(day)];
    const std::string shown = text == CrLf ? std::string() : text;
    (void)Editor().Set("Text", shown);
    (void)(*form_)(frm_main::TxtDate).Set("Text", DateBoxText(day));
    (void)Editor().Set("SelStart", static_cast<int64_t>(Editor().Text("Text").size()));
}

// Typing over a day starts its edit with the character typed.
void MainWindow::OnGridKeyPress(forms::Event &event) {
    const int c = event.keyAscii;
    if (c < ' ' || c == 0x7F || entryEditor_.Editing() || !entryEditor_.Start())
        return;
    (void)Editor().Set("SelText", platform::Utf8Of(static_cast<char32_t>(c)));
    month_.Dirty = true;
    event.keyAscii = 0;
}

} // namespace velmarl
