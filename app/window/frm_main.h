// FrmMain's controls and menu items, and the events the program binds on them,
// by the names the form description gives them: one place to find them, and
// a misspelt name fails to compile instead of binding nothing.
#pragma once

namespace velmarl::frm_main {

// Controls.
inline constexpr char LblBaseSize[] = "LblBaseSize";
inline constexpr char QMXlndr[] = "QMXlndr";
inline constexpr char TxtDate[] = "TxtDate";
inline constexpr char Grid1[] = "Grid1";
inline constexpr char TxtEditor[] = "TxtEditor";
inline constexpr char TxtToDo[] = "TxtToDo";
inline constexpr char Timer1[] = "Timer1";
inline constexpr char TmrSync[] = "TmrSync"; // on while a sync runs

// Menu items.
inline constexpr char mnuFile[] = "mnuFile";
inline constexpr char mnuMinas[] = "mnuMinas";
inline constexpr char mnuToday[] = "mnuToday";
inline constexpr char mnuPlus[] = "mnuPlus";
inline constexpr char mnuSearch[] = "mnuSearch";
inline constexpr char mnuExport[] = "mnuExport";
inline constexpr char mnuImport[] = "mnuImport";
inline constexpr char mnuPrint[] = "mnuPrint";
inline constexpr char mnuExit[] = "mnuExit";
inline constexpr char mnuEdit[] = "mnuEdit";
inline constexpr char mnuEditItem[] = "mnuEditItem";
inline constexpr char mnuTime[] = "mnuTime";
inline constexpr char MnuView[] = "MnuView";
inline constexpr char mnuListWidth[] = "mnuListWidth";
inline constexpr char mnuOption[] = "mnuOption";
inline constexpr char mnuStartTime[] = "mnuStartTime";
inline constexpr char mnuRokuyoAll[] = "mnuRokuyoAll";
inline constexpr char mnuStartDay[] = "mnuStartDay";
inline constexpr char mnuPathSet[] = "mnuPathSet";
inline constexpr char mnuPresentHoliday[] = "mnuPresentHoliday";
inline constexpr char mnuMarkEntryDays[] = "mnuMarkEntryDays";
inline constexpr char mnuSyncSettings[] = "mnuSyncSettings";
inline constexpr char mnuSyncNow[] = "mnuSyncNow";
inline constexpr char mnuHelp[] = "mnuHelp";
inline constexpr char mnuMokuji[] = "mnuMokuji";
inline constexpr char mnuVer[] = "mnuVer";

// Events bound on them.
namespace on {
inline constexpr char Click[] = "Click";
inline constexpr char DblClick[] = "DblClick";
inline constexpr char GotFocus[] = "GotFocus";
inline constexpr char KeyDown[] = "KeyDown";
inline constexpr char KeyPress[] = "KeyPress";
inline constexpr char Load[] = "Load";
inline constexpr char LostFocus[] = "LostFocus";
inline constexpr char MouseUp[] = "MouseUp";
inline constexpr char QueryUnload[] = "QueryUnload";
inline constexpr char Resize[] = "Resize";
inline constexpr char RowColChange[] = "RowColChange";
inline constexpr char SelChange[] = "SelChange";
inline constexpr char Timer[] = "Timer";
inline constexpr char Unload[] = "Unload";
} // namespace on

} // namespace velmarl::frm_main
