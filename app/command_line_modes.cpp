/*
 * Defines the command-line modes together with the functions that run them. RunCommandLine reads
 * the arguments against the table, sets the clock if asked and calls the chosen row's Run, whose
 * result becomes the exit status. Rows for the diary commands are small lambdas that resolve the
 * data directory first, while PrintMonth resolves it itself. Messages and usage errors go to
 * stderr, apart from the output on stdout.
 */
#include "app/command_line_modes.h"

#include <algorithm>
#include <cstdio>

#include "app/calendar_option_values.h"
#include "app/command_line.h"
#include "app/diary_commands.h"
#include "app/month_file.h"
#include "app/rokuyo.h"
#include "app/startup.h"
#include "app/sync_command.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

constexpr std::string_view kDataDirOption = "--data-dir";

std::string UsageText() {
    std::string text = "使い方:\n";
    // The usage text is built from the table, so a new row shows up here in its place without
    // further work.
    for (const CommandLineMode &mode : CommandLineModes())
        text += "  " + std::string(mode.Usage) + "\n";
    text += "  velmarl [--now \"年/月/日 時:分\"]                  時計を指定して起動します\n";
    return text;
}

int Usage(const std::string &problem) {
    std::fprintf(stderr, "velmarl: %s\n", problem.c_str());
    std::fputs(UsageText().c_str(), stderr);
    return kUsageExit;
}

int Help(const ModeArguments &) {
    std::fputs(UsageText().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Version(const ModeArguments &) {
    std::printf("velmarl %s\n", QMX_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Each CR LF of an entry as the two characters \n, so a day stays on one line.
std::string OneLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound on i + 1 comes before the read of the next character, so a CR at the end is
        // copied as it is. For "a\r\nb" the extra ++i steps over the LF, and the result is a, a
        // backslash, n, b.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The data directory a mode reads: --data-dir, else the one the settings name.
// Reads only: the settings are neither upgraded nor written here.
std::string ModeDataPath(const ModeArguments &arguments) {
    const std::string *dir = arguments.Option(kDataDirOption);
    if (dir)
        return platform::WithTrailingSeparator(*dir);
    // A directory the settings name but that is missing (an unmounted drive)
    // is told, not read from the program directory in its place.
    const std::string configured = ConfiguredDataPath();
    // Told on stderr only; the run continues with StartupDataPath's answer. With --data-dir given,
    // the settings are not consulted at all.
    if (!configured.empty() && !platform::IsDirectory(configured))
        std::fprintf(stderr, "velmarl: 設定されている日記のフォルダー %s が見つかりません。\n",
                     configured.c_str());
    return StartupDataPath();
}

} // namespace

const std::string *ModeArguments::Option(std::string_view name) const {
    // Returns a pointer into the map, null when the option was not given, so a caller can tell a
    // missing option from one with an empty value.
    const auto found = Options.find(name);
    return found == Options.end() ? nullptr : &found->second;
}

const std::vector<CommandLineMode> &CommandLineModes() {
    // Built once, on the first call. RunCommandLine uses a row through the pointer in line.Mode,
    // so the rows must stay in place while a mode runs.
    static const std::vector<CommandLineMode> modes = {
        {"--print-month",
         true,
         {kDataDirOption},
         "velmarl --print-month 年/月 [--data-dir フォルダー]  その月の日記を一覧表示します",
         PrintMonth},
        {"--search",
         true,
         {kDataDirOption},
         "velmarl --search 文字列 [--data-dir フォルダー]       "
         "日記全体から文字列を含む行を探します",
         [](const ModeArguments &a) { return SearchCommand(a.Value, ModeDataPath(a)); }},
        {"--export-ics",
         true,
         {kDataDirOption},
         "velmarl --export-ics ファイル [--data-dir フォルダー]  日記を iCalendar "
         "ファイルに書き出します",
         [](const ModeArguments &a) { return ExportIcsCommand(a.Value, ModeDataPath(a)); }},
        {"--export-text",
         true,
         {kDataDirOption},
         "velmarl --export-text ファイル [--data-dir フォルダー] 日記を UTF-8 "
         "のテキストに書き出します",
         [](const ModeArguments &a) { return ExportTextCommand(a.Value, ModeDataPath(a)); }},
        {"--sync",
         false,
         {kDataDirOption},
         "velmarl --sync [--data-dir フォルダー]               日記をカレンダーのサーバーと"
         "同期します",
         [](const ModeArguments &a) { return SyncCommand(ModeDataPath(a)); }},
        {"--help",
         false,
         {},
         "velmarl --help                                     この使い方を表示します",
         Help},
        {"--version",
         false,
         {},
         "velmarl --version                                  版を表示します",
         Version},
    };
    return modes;
}

int PrintMonth(const ModeArguments &arguments) {
    const YearMonthValue value = ReadYearMonthValue(arguments.Value);
    // Malformed adds the usage text to the message; any other problem prints the message alone.
    // Both give kUsageExit, and neither gets as far as ModeDataPath, so no directory message is
    // mixed in.
    if (value.Malformed)
        return Usage(value.Problem);
    if (!value.Problem.empty()) {
        std::fprintf(stderr, "velmarl: %s\n", value.Problem.c_str());
        return kUsageExit;
    }
    MonthFile model;
    const MonthFileStatus status =
        LoadMonthFile(model, ModeDataPath(arguments), value.Year, value.Month);
    if (!status.Ok()) {
        std::fprintf(stderr, "velmarl: %s\n", MonthFileMessage(status).c_str());
        return 1;
    }
    RokuyoLabels labels;
    FillShownRokuyo(value.Year, value.Month, model.Days, ReadRokuyoAllYears(), labels);
    std::string out;
    // Days count from 1, and the same number indexes labels and DayText. The tab parts the date
    // from the entry.
    for (int d = 1; d <= model.Days; ++d) {
        std::string date = DateCellText(value.Year, value.Month, d, labels[d]);
        // The date cell must contain a CR LF, which becomes a single space here. If DateCellText
        // ever stopped writing one, crlf would be npos and the replace would throw.
        const std::size_t crlf = date.find("\r\n");
        date.replace(crlf, 2, " ");
        out += date + "\t" + OneLine(EntryCellText(model.DayText[d])) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

std::optional<int> RunCommandLine(int argc, const char *const *argv) {
    // The min guards an argc of 0, where argv + 1 would lie beyond the end of the range.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const CommandLine line = ReadCommandLine(arguments, CommandLineModes());
    if (!line.Problem.empty())
        return Usage(line.Problem);
    // Done before Run, so that the mode, or the window when no mode is named, starts with the
    // clock already set.
    if (line.Now)
        platform::SetClock(*line.Now, true);
    if (!line.Mode)
        return std::nullopt;
    return line.Mode->Run(line.Arguments);
}

} // namespace velmarl
