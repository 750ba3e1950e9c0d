// FrmMain's menu bar: each item's Click reaches its command. The Edit menu
// and the time insertion item belong to the entry editor (entry_editor.cpp).
#include "app/main_window.h"
#include "app/menu_commands.h"
#include "app/path_set.h"
#include "app/startup.h"

namespace velmarl {

void MainWindow::BindMenus() {
    forms::Form &f = *form_;
    f.On("mnuMinas", "Click", [this](forms::Event &) { MoveMonth(-1); });
    f.On("mnuToday", "Click", [this](forms::Event &) { TodayCommand(); });
    f.On("mnuPlus", "Click", [this](forms::Event &) { MoveMonth(1); });
    f.On("mnuSearch", "Click", [this](forms::Event &) { SearchCommand(); });
    f.On("mnuExport", "Click", [this](forms::Event &) { ExportCommand(); });
    f.On("mnuExit", "Click", [this](forms::Event &) { form_->Unload(); });
    f.On("mnuListWidth", "Click", [this](forms::Event &) {
        DisplayLinesCommand(state_);
        ApplyRowHeights();
    });
    f.On("mnuStartTime", "Click",
         [this](forms::Event &) { ToggleStartTime((*form_)("mnuStartTime")); });
    f.On("mnuStartDay", "Click", [this](forms::Event &) { DayStartCommand(state_); });
    f.On("mnuPathSet", "Click", [this](forms::Event &) { PathSetCommand(); });
    f.On("mnuSyncSettings", "Click", [this](forms::Event &) { SyncSettingsCommand(); });
    f.On("mnuSyncNow", "Click", [this](forms::Event &) { SyncNowCommand(); });
    f.On("mnuMokuji", "Click", [](forms::Event &) { HelpContentsCommand(); });
    f.On("mnuVer", "Click", [](forms::Event &) { ShowAbout(); });
}

void MainWindow::TodayCommand() {
    const LocalDateTime today = AdjustedNow(state_.DayStart);
    GoToDate(today.Year, today.Month, today.Day);
}

void MainWindow::PathSetCommand() {
    const bool saved = SaveMonth();
    ShowPathSet(state_, form_.get());
    // Reloading would drop the edits that could not be saved: they stay shown,
    // to be saved with the month into the directory now chosen.
    if (saved)
        LoadMonth();
    Grid().SetFocus();
}

} // namespace velmarl
