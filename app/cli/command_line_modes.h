// The program's command-line modes: each reads the diary through the model
// alone and writes to the terminal, without a window. main() hands the command
// line here first; only a command line naming no mode opens the main window.
// The modes' names, options and usage lines are in command_line_names.h.
#pragma once

#include <optional>

#include "app/cli/command_line_names.h"

namespace velmarl {

inline constexpr int kUsageExit = 2;

// Runs a mode with what the command line gave it; its exit status.
int RunMode(const CommandLineMode &mode, const ModeArguments &arguments);

// --print-month YEAR/MONTH [--data-dir DIR]: the month as the day grid shows
// it, one line a day (UTF-8, an entry's line ends as \n); reads only.
int PrintMonth(const ModeArguments &arguments);

// --print-pdf FILE [--from Y/M] [--to Y/M] [--paper a4|b5] [--data-dir DIR]:
// the months as printed (diary_print.h; the current month when no range is
// given, one end alone a range of that month) written to a PDF file. 0 when
// written, 2 for a usage error or a month file that cannot be read (named), 1
// when the file could not be written.
int PrintPdf(const ModeArguments &arguments);

// Reads the command line: --now sets the clock (for trying the program out);
// a mode's option runs that mode. The exit status when the program ends here
// (a mode ran, or the command line was wrong: the usage text went to stderr);
// nothing when the main window is to open.
std::optional<int> RunCommandLine(int argc, const char *const *argv);

} // namespace velmarl
