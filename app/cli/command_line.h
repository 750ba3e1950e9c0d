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
#include "app/model/result.h"
#include "platform/system/clock.h"

namespace velmarl {

struct CommandLine {
    const CommandLineMode *Mode = nullptr; // none: the main window opens
    ModeArguments Arguments;
    std::optional<LocalDateTime> Now; // --now, the last one given
};

// Reads the arguments after the program's name against the modes; fails,
// saying why, when the command line is wrong.
Result<CommandLine> ReadCommandLine(std::span<const std::string_view> arguments,
                                    const std::vector<CommandLineMode> &modes);

// A YEAR/MONTH value (--print-month, --from, --to): it fails when it is none
// (Malformed: the usage text helps) or out of 1..9999 / 1..12.
struct YearMonth {
    int Year = 0, Month = 0;
};
enum class YearMonthFault { None, Malformed, OutOfRange };
Result<YearMonth, YearMonthFault> ReadYearMonthValue(std::string_view text);

} // namespace velmarl
