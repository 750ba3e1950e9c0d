// FrmMain's menu bar: each item's Click reaches its command. The Edit menu
// and the time insertion item belong to the entry editor (entry_editor.cpp).
#include "app/dialogs/menu_commands.h"
#include "app/dialogs/path_set.h"
#include "app/dialogs/sync_dialog.h"
#include "app/model/startup.h"
#include "app/window/frm_main.h"
#include "app/window/main_window.h"

namespace velmarl {

// A refused focus (the grid hidden or disabled) leaves the focus where it is:
// its result is dropped with (void).

void MainWindow::BindMenus() {
    forms::Form &f = *form_;
    f.On(frm_main::mnuMinas, frm_main::on::Click, [this](forms::Event &) { MoveMonth(-1); });
    f.On(frm_main::mnuToday, frm_main::on::Click, [this](forms::Event &) { TodayCommand(); });
    f.On(frm_main::mnuPlus, frm_main::on::Click, [this](forms::Event &) { MoveMonth(1); });
    f.On(frm_main::mnuSearch, frm_main::on::Click, [this](forms::Event &) { SearchCommand(); });
    f.On(frm_main::mnuExport, frm_main::on::Click, [this](forms::Event &) { ExportCommand(); });
    f.On(frm_main::mnuImport, frm_main::on::Click, [this](forms::Event &) { ImportCommand(); });
    f.On(frm_main::mnuPrint, frm_main::on::Click, [this](forms::Event &) { PrintCommand(); });
    f.On(frm_main::mnuExit, frm_main::on::Click, [this](forms::Event &) { form_->Unload(); });
    f.On(frm_main::mnuListWidth, frm_main::on::Click, [this](forms::Event &) {
        DisplayLinesCommand(state_);
        ApplyRowHeights();
    });
    f.On(frm_main::mnuStartDay, frm_main::on::Click,
         [this](forms::Event &) { DayStartCommand(state_); });
    f.On(frm_main::mnuPathSet, frm_main::on::Click, [this](forms::Event &) { PathSetCommand(); });
    f.On(frm_main::mnuSyncSettings, frm_main::on::Click,
         [this](forms::Event &) { SyncSettingsCommand(); });
    f.On(frm_main::mnuSyncNow, frm_main::on::Click, [this](forms::Event &) { syncs_.Now(false); });
    f.On(frm_main::mnuMokuji, frm_main::on::Click, [](forms::Event &) { HelpContentsCommand(); });
    f.On(frm_main::mnuVer, frm_main::on::Click, [](forms::Event &) { ShowAbout(); });
}

void MainWindow::TodayCommand() {
    const LocalDateTime today = AdjustedNow(state_.DayStart);
    GoToDate(today.Year, today.Month, today.Day);
}

void MainWindow::PathSetCommand() {
    const bool saved = shown_.Save();
    ShowPathSet(state_, form_.get());
    // Reloading would drop the edits that could not be saved: they stay shown,
    // to be saved with the month into the directory now chosen.
    if (saved)
        shown_.Load();
    (void)Grid().SetFocus();
}

void MainWindow::SyncSettingsCommand() {
    ShowSyncSettings();
}

} // namespace velmarl
