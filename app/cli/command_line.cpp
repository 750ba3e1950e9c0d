/*
 * Turns the argument list into a CommandLine, or into a failure with a message for the user.
 * ReadCommandLine matches each argument as a mode, as --now or as an option some mode takes, then
 * checks the collected options once the mode is known. ReadYearMonthValue stands apart: modes call
 * it later on their own values, so a bad month is not caught while the line is read.
 */
#include "app/cli/command_line.h"

#include <charconv>
#include <map>

#include "calendar/dates.h"

namespace velmarl {
namespace {

using qmx::kFirstYear;
using qmx::kLastYear;
constexpr std::string_view kNowOption = "--now";

std::optional<int> ReadInt(std::string_view text) {
    int value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr != end turns away "12x"; ec
    // covers text without digits and values too large for int. A leading minus is accepted, a plus
    // or a space is not.
    if (text.empty() || ec != std::errc{} || ptr != end)
        return std::nullopt;
    return value;
}

const CommandLineMode *FindMode(const std::vector<CommandLineMode> &modes, std::string_view name) {
    for (const CommandLineMode &mode : modes)
        if (mode.Name == name)
            return &mode;
    return nullptr;
}

bool TakesOption(const CommandLineMode &mode, std::string_view option) {
    for (std::string_view o : mode.Options)
        if (o == option)
            return true;
    return false;
}

// The modes an option belongs to, for telling where it may stand.
std::string ModesTaking(const std::vector<CommandLineMode> &modes, std::string_view option) {
    std::string names;
    for (const CommandLineMode &mode : modes)
        if (TakesOption(mode, option))
            names += (names.empty() ? "" : " か ") + std::string(mode.Name);
    return names;
}

Failure<> Wrong(std::string problem) {
    return Fail(std::move(problem));
}

} // namespace

Result<CommandLine> ReadCommandLine(std::span<const std::string_view> arguments,
                                    const std::vector<CommandLineMode> &modes) {
    CommandLine line;
    // Further options as given, checked against the mode once it is known.
    std::map<std::string, std::string, std::less<>> options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // A mode that needs a value but stands last does not match here and ends as an unknown
        // argument. The value is taken as it stands, even when it looks like an option.
        if (const CommandLineMode *named = FindMode(modes, arg);
            named && (hasValue || !named->TakesValue)) {
            // Repeating the same mode is allowed and its last value counts; two different modes
            // fail.
            if (line.Mode && line.Mode != named)
                return Wrong(std::string(line.Mode->Name) + " と " + std::string(named->Name) +
                             " は一緒に指定できません");
            line.Mode = named;
            if (named->TakesValue)
                line.Arguments.Value = arguments[++i];
        } else if (arg == kNowOption && hasValue) {
            const std::string text(arguments[++i]);
            line.Now = platform::ParseClockText(text);
            if (!line.Now)
                return Wrong("日時は \"年/月/日 時:分\" の形で指定してください: " + text);
        } else if (const std::string taking = ModesTaking(modes, arg);
                   !taking.empty() && hasValue) {
            options[std::string(arg)] = arguments[++i];
        } else {
            return Wrong("分からない引数です: " + std::string(arg));
        }
    }
    // Checked after the loop because an option may come before its mode, as in --data-dir DIR
    // --search TEXT.
    for (const auto &[option, value] : options) {
        if (!line.Mode || !TakesOption(*line.Mode, option))
            return Wrong(option + " は " + ModesTaking(modes, option) +
                         " と一緒に指定してください");
    }
    line.Arguments.Options = std::move(options);
    return line;
}

Result<YearMonth, YearMonthFault> ReadYearMonthValue(std::string_view text) {
    const std::size_t slash = text.find('/');
    // Without a slash, substr takes the whole text and the month stays empty, which is Malformed.
    // So is "2024/5/1", whose month part "5/1" is not used up, while "2024/13" parses and is
    // OutOfRange.
    const std::optional<int> year = ReadInt(text.substr(0, slash));
    const std::optional<int> month =
        slash == std::string_view::npos ? std::nullopt : ReadInt(text.substr(slash + 1));
    if (!year || !month)
        return Fail(YearMonthFault::Malformed,
                    "年/月 の形で指定してください: " + std::string(text));
    if (*year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12)
        return Fail(YearMonthFault::OutOfRange,
                    "年は " + std::to_string(kFirstYear) + " から " + std::to_string(kLastYear) +
                        "、月は 1 から 12 で指定してください: " + std::string(text));
    return YearMonth{*year, *month};
}

} // namespace velmarl
