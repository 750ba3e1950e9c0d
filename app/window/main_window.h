// FrmMain, the window the user works in: three month calendars over the to-do
// box on the left, the date box over the day grid on the right. The window is
// built from forms/FrmMain.frm; its event handlers are the member functions
// below, bound by control and event name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/file_stamp.h"
#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "app/model/rokuyo.h"
#include "app/window/calendar_accessibility.h"
#include "app/window/entry_editor.h"
#include "app/window/frm_main.h"
#include "app/window/main_geometry.h"
#include "app/window/month_calendars.h"
#include "app/window/month_cursor.h"
#include "app/window/outside_changes.h"
#include "app/window/search_window.h"
#include "app/window/shown_month.h"
#include "app/window/sync_schedule.h"
#include "app/window/todo_box.h"
#include "control/qmxlndr.h"
#include "platform/forms/file_watch.h"
#include "platform/forms/forms.h"

namespace velmarl {

// The title while the window is not minimised: today's date as the cursor,
// the date box and Today count it, after the day-change hour dayStart.
std::string MainWindowTitle(std::string_view dayStart);

class MainWindow {
public:
    // Builds FrmMain and binds its handlers; nullptr with the fault in error
    // when the description cannot be read. state (set up by RunStartup) must
    // outlive the window, which reads and changes it.
    static std::unique_ptr<MainWindow> Create(ProgramState &state, std::string *error = nullptr);
    ~MainWindow();

    forms::Form &Form() { return *form_; }
    // Loads the window (its load handler lays it out and shows it).
    void Show();

    // The shown month: its file, the grid's date cells, the day shown and the
    // file's changes made elsewhere; the cursor holds the day.
    ShownMonth &Shown() { return shown_; }
    int16_t CurDay() const { return cursor_.Day(); }
    EquinoxDays Equinox() const { return calendars_.Equinox(); }
    bool PendingFirstRow() const { return cursor_.PendingFirstRow(); }
    bool PendingLastRow() const { return cursor_.PendingLastRow(); }

    // Shows another day: the shown month saved (when edited), the editor
    // cleared, the calendars set up for year/month, the month loaded and the
    // cursor placed on day (a day the month lacks becomes its last; the
    // calendars follow). False, with nothing moved, when the save failed (the
    // user was told) or year is outside the calendars' 1..9999.
    bool GoToDate(int year, int month, int day) { return cursor_.GoToDate(year, month, day); }

    // The operations other parts of the program call.
    void SetupCalendars();
    void ApplyRowHeights() { geometry_.ApplyRowHeights(); }
    // -1 back, +1 forward; false when nothing moved
    bool MoveMonth(int direction) { return cursor_.MoveMonth(direction); }
    EntryEditor &Entry() { return entryEditor_; }
    // mnuToday: the month and day of today (after the day-change hour).
    void TodayCommand();
    // mnuPathSet: the month saved, the data-directory dialog, the month of the
    // directory chosen.
    void PathSetCommand();
    // The program is ended from outside (a signal, the session's end, the
    // display lost): the month, the to-do box and the settings are saved as a
    // close saves them, without asking. An entry being edited is committed when
    // the month file can hold it, else kept in a recovery file beside the
    // month file. Failures go to stderr: no window may be shown now.
    void EndFromOutside();
    // mnuSearch: the search window (made at the first use), shown and focused.
    void SearchCommand();
    // The three calendars' marks of the days with an entry.
    void UpdateEntryMarks() { calendars_.UpdateEntryMarks(); }
    // Changes made elsewhere (outside_changes.cpp): the shown month's file or
    // Todo.txt changed, appeared or went away on disk. Nothing unsaved here:
    // the new content is shown; unsaved text here: the user chooses.
    void OnDiskChange(const std::string &path);
    SearchWindow *Search() { return searchWindow_.get(); }
    // The search window's results again, when it is open with a text: the
    // entries changed (a commit, a sync).
    void RefreshSearch();
    // mnuExport: a file asked for, then the whole diary written to it as
    // iCalendar or as text (by the filter chosen), the shown month as edited.
    void ExportCommand();
    // mnuImport: an iCalendar file asked for, the shown month saved, its
    // journals brought into the month files (journal_import.h), the shown
    // month reloaded and the summary told.
    void ImportCommand();
    // mnuPrint (Ctrl+P): the diary's print dialog over the shown month as
    // edited and the other months' files (app/print/diary_print.h), then the
    // toolkit's print dialog or preview; a month that cannot be read is told.
    void PrintCommand();

    // mnuSyncSettings: the sync settings dialog.
    void SyncSettingsCommand();
    // The syncs at start, at the clock's tick, from mnuSyncNow and at exit;
    // the shown month is reloaded when a sync wrote it.
    SyncSchedule &Syncs() { return syncs_; }

private:
    MainWindow(std::unique_ptr<forms::Form> form, ProgramState &state);
    void Bind();
    void BindMenus(); // main_menus.cpp

    void OnLoad();
    void OnQueryUnload(forms::Event &event);
    void OnUnload();
    void OnResize();
    void OnTimer();
    void Synced(const SyncReport &report);
    void OnGridKeyPress(forms::Event &event);
    void UpdateTitle();
    void WatchFiles(); // the shown month's file and Todo.txt (outside_changes.cpp)

    forms::Control &Grid() { return (*form_)(frm_main::Grid1); }
    forms::Control &Editor() { return (*form_)(frm_main::TxtEditor); }

    std::unique_ptr<forms::Form> form_;
    ProgramState &state_;
    std::unique_ptr<SearchWindow> searchWindow_;
    std::unique_ptr<forms::FileWatch> fileWatch_;
    ChangeQuestion question_; // about a change made elsewhere, to the month or Todo.txt
    TodoBox todo_;
    // The shown month before the cursor, which is made over its model; it
    // only keeps a reference to the cursor until the first load.
    ShownMonth shown_;
    MonthCursor cursor_;
    MonthCalendars calendars_;
    EntryEditor entryEditor_;
    MainGeometry geometry_;
    SyncSchedule syncs_;
};

} // namespace velmarl
