#include "app/window/main_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/dialogs/storable_text.h"
#include "app/model/date_text.h"
#include "app/model/program_state.h"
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

constexpr int kMinimised = 1;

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
      shown_(*form_, state, cursor_, question_, {[this] {
          calendars_.UpdateEntryMarks();
          WatchFiles();
      }}),
      cursor_(*form_, shown_.Model(),
              {[this] { return entryEditor_.Editing(); }, [this] { return entryEditor_.Start(); },
               [this] { return shown_.Leave(); },
               [this](int year, int month) {
                   calendars_.Setup(year, month, CurDay());
                   shown_.Load(year, month);
               },
               [this] { shown_.ShowDate(); }}),
      calendars_(*form_, state, shown_.Model(), shown_.Labels()),
      entryEditor_(*form_, shown_.Model(), cursor_, state),
      geometry_(*form_, state,
                [this] {
                    if (entryEditor_.Editing())
                        entryEditor_.Place();
                }),
      syncs_(state, {[this] { return entryEditor_.Editing(); }, [this] { return question_.Open(); },
                     [this] { return shown_.Save(); },
                     [this](const SyncReport &report) { Synced(report); },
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
    entryEditor_.OnCommitted([this] { shown_.Save(); });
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
                    {[this] { shown_.RefreshDateCells(); },
                     [this] {
                         SetupCalendars();
                         shown_.RefreshDateCells(); // the date column's holiday colours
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
    shown_.Load(today.Year, today.Month);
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
    if (!shown_.Save(collect) && failures.empty()) {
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
    const MonthFile &month = shown_.Model();
    if (entryEditor_.Editing()) {
        const std::string text = Editor().Text("Text");
        if (EntryStorable(text, month.Year, month.Month, month.Days)) {
            entryEditor_.CommitWithoutAsking();
        } else {
            std::string keptAs;
            const int day = std::clamp<int>(CurDay(), 1, kMaxMonthDays);
            const std::string kept = "<" + std::to_string(month.Year) + "/" +
                                     std::to_string(month.Month) + "/" + std::to_string(day) +
                                     "> の編集中の日記 (日記のファイルに保存できない文字を"
                                     "含むため、ここに残しました)\r\n" +
                                     text;
            int error = 0;
            if (platform::KeepRecoveryText(shown_.Path(), kept, &keptAs, &error))
                collect("編集中の日記を " + keptAs + " に残しました。");
            else
                collect("編集中の日記を残せませんでした (" + platform::FileErrorText(error) +
                        ")。");
        }
    }
    shown_.Save(collect);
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
                     (form_->Int("WindowState") == kMinimised ? ShortTimeNow(state_.DayStart)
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
    shown_.ShowDate();
    syncs_.WhenDue();
}

void MainWindow::Synced(const SyncReport &report) {
    // The sync ran while the window went on: a month changed here meanwhile
    // is left to the check of changes made elsewhere (at the file's notice
    // or the next save), which keeps what was typed.
    const MonthFile &month = shown_.Model();
    if (report.MonthsWritten.count(month.Year * 100 + month.Month) != 0 && !month.Dirty &&
        !entryEditor_.Editing())
        shown_.Load();
    RefreshSearch();
}

// ---------------------------------------------------------------- calendars

void MainWindow::SetupCalendars() {
    calendars_.Setup(shown_.Model().Year, shown_.Model().Month, CurDay());
}

// ---------------------------------------------------------------- the grid

// Typing over a day starts its edit with the character typed.
void MainWindow::OnGridKeyPress(forms::Event &event) {
    const int c = event.keyAscii;
    if (c < ' ' || c == 0x7F || entryEditor_.Editing() || !entryEditor_.Start())
        return;
    (void)Editor().Set("SelText", platform::Utf8Of(static_cast<char32_t>(c)));
    shown_.Model().Dirty = true;
    event.keyAscii = 0;
}

} // namespace velmarl
