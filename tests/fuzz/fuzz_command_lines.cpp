// Any command line of velmarl, qmxdate or control-host (the first byte picks
// the program, NUL bytes part the arguments): read as the program reads it,
// each value its options take read too, and what was read holds together.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line.h"
#include "calendar/date_exports.h"
#include "calendar/japanese_holidays.h"
#include "calendar/lunisolar.h"
#include "platform/system/files.h"
#include "tools/control_host_arguments.h"
#include "tools/qmxdate_command.h"

namespace {

// Ends the process with abort, which the fuzzer reports as a crash together with the input; unlike
// assert, it still works when NDEBUG is defined.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Tests each field by its own range only: 31 February passes, and DayOfWeek is not compared with
// the date.
bool ValidMoment(const LocalDateTime &t) {
    return t.Year >= 1 && t.Year <= 9999 && t.Month >= 1 && t.Month <= 12 && t.Day >= 1 &&
           t.Day <= 31 && t.Hour >= 0 && t.Hour <= 23 && t.Minute >= 0 && t.Minute <= 59 &&
           t.Second >= 0 && t.Second <= 59 && t.DayOfWeek >= 0 && t.DayOfWeek <= 6;
}

void Velmarl(const std::vector<std::string_view> &arguments) {
    // The program's own table of modes: a new mode is read here as it is there.
    const velmarl::Result<velmarl::CommandLine> read =
        velmarl::ReadCommandLine(arguments, velmarl::CommandLineModes());
    if (!read.Ok()) {
        // A refused command line is a normal outcome here, but it must come with a message.
        Check(!read.Message().empty());
        return;
    }
    const velmarl::CommandLine &line = read.Value();
    if (line.Now)
        Check(ValidMoment(*line.Now));
    // Without a mode there is no option table to look in, so no option may have been read;
    // returning here also keeps the code below from following a null Mode.
    if (line.Mode == nullptr) {
        Check(line.Arguments.Options.empty());
        return;
    }
    for (const auto &[option, value] : line.Arguments.Options) {
        // An option must belong to the mode that was read, not merely to some other mode in the
        // table.
        Check(std::find(line.Mode->Options.begin(), line.Mode->Options.end(), option) !=
              line.Mode->Options.end());
        Check(platform::WithTrailingSeparator(value).back() == platform::kPathSeparator);
    }
    // The month text is read only at this point, so a bad one is still possible after a successful
    // command line; it must then give a message.
    if (line.Mode->Id == velmarl::ModeId::PrintMonth) {
        const auto month = velmarl::ReadYearMonthValue(line.Arguments.Value);
        if (month.Ok())
            Check(month.Value().Year >= 1 && month.Value().Year <= 9999 &&
                  month.Value().Month >= 1 && month.Value().Month <= 12);
        else
            Check(!month.Message().empty());
    }
}

void Qmxdate(const std::vector<std::string_view> &arguments) {
    const qmxdate::Invocation call = qmxdate::ReadInvocation(arguments);
    switch (call.What) {
    case qmxdate::Command::None:
    case qmxdate::Command::Help:
    case qmxdate::Command::Version:
        break;
    case qmxdate::Command::Holiday:
        for (const std::string &text : call.Texts)
            Check(ISHOLIDAY(text.c_str()) >= -1);
        break;
    case qmxdate::Command::Match:
        // Has to come before the next line, which indexes both texts.
        Check(call.Texts.size() == 2);
        Check(ISMATCHINGDAY(call.Texts[0].c_str(), call.Texts[1].c_str()) >= -1);
        break;
    case qmxdate::Command::Month:
        Check(call.Year >= 1 && call.Year <= 9999 && call.Month >= 1 && call.Month <= 12);
        // The step of 6 tries days 1, 7, 13, 19, 25 and 31, whatever the month's length, so the
        // matcher also meets days such as 31 February.
        for (const qmx::SpecialDayRule &rule : call.Rules)
            for (int day = 1; day <= 31; day += 6)
                Check(qmx::MatchRule(call.Year, call.Month, day, -1, rule) <= 1);
        break;
    case qmxdate::Command::Holidays:
        // Both ends must lie in the supported range and in order; only the first year's holidays
        // are then worked out.
        Check(call.FirstYear >= qmx::kFirstHolidayYear && call.LastYear <= qmx::kLastHolidayYear &&
              call.FirstYear <= call.LastYear);
        (void)qmx::JapaneseHolidays(call.FirstYear);
        break;
    case qmxdate::Command::Rokuyo:
        // The tool prints every day between: each must have a lunisolar date.
        Check(qmx::LunisolarDateOf(call.First.Year, call.First.Month, call.First.Day).has_value());
        Check(qmx::LunisolarDateOf(call.Last.Year, call.Last.Month, call.Last.Day).has_value());
        break;
    }
}

void ControlHost(const std::vector<std::string_view> &arguments) {
    // Every value as each option would take it, whatever stands around it.
    for (std::string_view argument : arguments) {
        int width = 0, height = 0;
        if (controlhost::ParseSize(argument, width, height))
            Check(width >= 1 && width <= 4096 && height >= 1 && height <= 4096);
        (void)controlhost::ParseInput(argument);
        // Only the name must be there; the value is not checked.
        if (const auto assignment = controlhost::ParseAssignment(argument))
            Check(!assignment->Name.empty());
        if (const auto today = controlhost::ParseToday(argument))
            Check(today->Year >= 0 && today->Month >= 0 && today->Day >= 0);
    }
    const controlhost::HostArguments read = controlhost::ReadHostArguments(arguments);
    switch (read.Mode) {
    case controlhost::HostMode::Usage:
        // Usage without a stated problem is accepted only for an empty command line.
        Check(!read.Problem.empty() || arguments.empty());
        break;
    case controlhost::HostMode::Render:
        // Rendering needs a size of at least 1 by 1 and an output name, and must not be combined
        // with Design.
        Check(read.Options.Width >= 1 && read.Options.Height >= 1 && !read.Options.Png.empty());
        Check(!read.Design);
        break;
    case controlhost::HostMode::Help:
    case controlhost::HostMode::Version:
    case controlhost::HostMode::Describe:
    case controlhost::HostMode::Interactive:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    // Without a first byte there is no program to pick, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0)
        return 0;
    // The arguments are views into the fuzzer's buffer, not copies, so they hold only during this
    // call.
    const std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    std::vector<std::string_view> arguments;
    // Empty arguments are kept: "a", NUL gives "a" and "", because start may equal the size once.
    // With no NUL left, find gives npos, min cuts it to the size, and start then passes the end.
    // An empty rest gives no arguments at all.
    for (std::size_t start = 0; start <= rest.size() && !rest.empty();) {
        const std::size_t end = std::min(rest.find('\0', start), rest.size());
        arguments.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    // The remainder spreads all byte values over the three programs: 'a' is 97, remainder 1, so it
    // runs Qmxdate.
    switch (data[0] % 3) {
    case 0:
        Velmarl(arguments);
        break;
    case 1:
        Qmxdate(arguments);
        break;
    default:
        ControlHost(arguments);
        break;
    }
    return 0;
}
