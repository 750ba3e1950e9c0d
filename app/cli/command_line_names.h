// velmarl's command-line modes as the command line names them: each mode's
// option, whether a value follows it, the further options it takes and its
// usage line. Plain C++ with nothing behind it, so that every reader of a
// command line (the program, the fuzz target) reads it against this one table;
// what each mode runs is in command_line_modes.cpp.
//
// Adding a mode: a ModeId, a row in CommandLineModes() (command_line_names.cpp)
// and its case in RunMode (command_line_modes.cpp).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmarl {

enum class ModeId {
    PrintMonth,
    PrintPdf,
    Search,
    ExportIcs,
    ExportText,
    ImportIcs,
    Sync,
    Help,
    Version
};

inline constexpr std::string_view kDataDirOption = "--data-dir";
inline constexpr std::string_view kFromOption = "--from";
inline constexpr std::string_view kToOption = "--to";
inline constexpr std::string_view kPaperOption = "--paper";

struct CommandLineMode {
    ModeId Id;
    std::string_view Name; // "--print-month"
    bool TakesValue;
    std::vector<std::string_view> Options; // further options, each with a value
    std::string_view Usage;                // its line of the usage text
};

// Every mode, in the order the usage text lists them.
const std::vector<CommandLineMode> &CommandLineModes();

// What a mode receives: the value after its own option (empty when it takes
// none) and the further options it takes ("--data-dir" → its value), each
// present only when given.
struct ModeArguments {
    std::string Value;
    std::map<std::string, std::string, std::less<>> Options;

    const std::string *Option(std::string_view name) const;
};

} // namespace velmarl
