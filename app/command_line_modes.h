// The program's command-line modes: each reads the diary through the model
// alone and writes to the terminal, without a window. main() hands the command
// line here first; only a command line naming no mode opens the main window.
//
// Adding a mode: write its function (int Name(const ModeArguments &)) in
// command_line_modes.cpp and give it one row in kCommandLineModes there: its
// option, whether a value follows it, the further options it takes, and its
// usage line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmarl {

inline constexpr int kUsageExit = 2;

// What a mode receives: the value after its own option (empty when it takes
// none) and the further options it takes ("--data-dir" → its value), each
// present only when given.
struct ModeArguments {
    std::string Value;
    std::map<std::string, std::string, std::less<>> Options;

    const std::string *Option(std::string_view name) const;
};

struct CommandLineMode {
    std::string_view Name; // "--print-month"
    bool TakesValue;
    std::vector<std::string_view> Options; // further options, each with a value
    std::string_view Usage;                // its line of the usage text
    int (*Run)(const ModeArguments &arguments);
};

// Every mode, in the order the usage text lists them.
const std::vector<CommandLineMode> &CommandLineModes();

// --print-month YEAR/MONTH [--data-dir DIR]: the month as the day grid shows
// it, one line a day (UTF-8, an entry's line ends as \n); reads only.
int PrintMonth(const ModeArguments &arguments);

// Reads the command line: --now sets the clock (for trying the program out);
// a mode's option runs that mode. The exit status when the program ends here
// (a mode ran, or the command line was wrong: the usage text went to stderr);
// nothing when the main window is to open.
std::optional<int> RunCommandLine(int argc, const char *const *argv);

} // namespace velmarl
