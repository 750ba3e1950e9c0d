// The reading of velmarl's command line, apart from running it: plain C++
// over the platform's clock texts, so that the fuzz target reads any command
// line as the program does.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line_names.h"
#include "platform/system/clock.h"

namespace velmarl {

struct CommandLine {
    const CommandLineMode *Mode = nullptr; // none: the main window opens
    ModeArguments Arguments;
    std::optional<LocalDateTime> Now; // --now, the last one given
    std::string Problem;              // not empty: the command line is wrong, and why
};

// Reads the arguments after the program's name against the modes.
CommandLine ReadCommandLine(std::span<const std::string_view> arguments,
                            const std::vector<CommandLineMode> &modes);

// A YEAR/MONTH value (--print-month). Problem set when it is none (Malformed)
// or out of 1..9999 / 1..12.
struct YearMonthValue {
    int Year = 0, Month = 0;
    std::string Problem;
    bool Malformed = false;
};
YearMonthValue ReadYearMonthValue(std::string_view text);

} // namespace velmarl
