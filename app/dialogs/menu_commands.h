// The menu commands of FrmMain that need no main window: display lines, the
// day-change hour, the start-up time option, help contents and the about box.
// FrmMain's menu handlers call them and then do their own part (ApplyRowHeights
// after DisplayLinesCommand).
#pragma once

#include <string>
#include <string_view>

#include "app/model/program_state.h"
#include "platform/forms/forms.h"

namespace velmarl {

inline constexpr int16_t kMinGridRowHeight = 1;
inline constexpr int16_t kMaxGridRowHeight = 8;

inline constexpr char kHelpFile[] = "VELMARL.HLP";

// mnuListWidth: asks for the lines per row, defaulting to GridRowHeight.
// A whole number is clamped to 1..8 and told when it was outside; an answer
// that is no whole number is told and keeps GridRowHeight, as an empty answer
// or Cancel does (silently). Returns GridRowHeight.
int16_t DisplayLinesCommand(ProgramState &state);

// The day-change hour an answer gives: true when it is a whole number 0..23
// (blanks around it allowed).
bool IsDayStartAnswer(std::string_view answer);

// mnuStartDay: asks for the hour, defaulting to DayStart. A valid answer
// becomes DayStart as typed; Cancel or an empty answer keeps it; any other
// answer keeps it and the user is told. True when DayStart changed.
bool DayStartCommand(ProgramState &state);

// The tick of mnuStartTime at load: COMMON TimeIns is "True". Stored at exit
// (WriteShutdownSettings).
bool ReadTimeIns();

// mnuMokuji: the help viewer's contents of VELMARL.HLP; the viewer tells the
// user when it cannot show them.
void HelpContentsCommand();

// mnuVer: frmAbout with its two labels, modal, centred on the screen.
void ShowAbout();
// Binds frmAbout's handlers (Load sets the labels and lays the box out).
void BindAbout(forms::Form &about);

} // namespace velmarl
