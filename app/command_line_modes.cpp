#include "app/command_line_modes.h"
#include "calendar/dates.h"

#include <charconv>
#include <cstdio>

#include "app/calendar_option_values.h"
#include "app/diary_commands.h"
#include "app/month_file.h"
#include "app/rokuyo.h"
#include "app/startup.h"
#include "app/sync_command.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

using qmx::kFirstYear;
using qmx::kLastYear;
constexpr std::string_view kDataDirOption = "--data-dir";
constexpr std::string_view kNowOption = "--now";

std::string UsageText() {
    std::string text = "使い方:\n";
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

std::optional<int> ReadInt(std::string_view text) {
    int value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end)
        return std::nullopt;
    return value;
}

// Each CR LF of an entry as the two characters \n, so a day stays on one line.
std::string OneLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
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
    if (!configured.empty() && !platform::IsDirectory(configured))
        std::fprintf(stderr, "velmarl: 設定されている日記のフォルダー %s が見つかりません。\n",
                     configured.c_str());
    return StartupDataPath();
}

const CommandLineMode *FindMode(std::string_view name) {
    for (const CommandLineMode &mode : CommandLineModes())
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
std::string ModesTaking(std::string_view option) {
    std::string names;
    for (const CommandLineMode &mode : CommandLineModes())
        if (TakesOption(mode, option))
            names += (names.empty() ? "" : " か ") + std::string(mode.Name);
    return names;
}

} // namespace

const std::string *ModeArguments::Option(std::string_view name) const {
    const auto found = Options.find(name);
    return found == Options.end() ? nullptr : &found->second;
}

const std::vector<CommandLineMode> &CommandLineModes() {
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
    const std::string_view yearMonth = arguments.Value;
    const std::size_t slash = yearMonth.find('/');
    const std::optional<int> year = ReadInt(yearMonth.substr(0, slash));
    const std::optional<int> month =
        slash == std::string_view::npos ? std::nullopt : ReadInt(yearMonth.substr(slash + 1));
    if (!year || !month)
        return Usage("年/月 の形で指定してください: " + std::string(yearMonth));
    if (*year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12) {
        std::fprintf(stderr, "velmarl: 年は %d から %d、月は 1 から 12 で指定してください: %s\n",
                     kFirstYear, kLastYear, std::string(yearMonth).c_str());
        return kUsageExit;
    }
    MonthFile model;
    const MonthFileStatus status = LoadMonthFile(model, ModeDataPath(arguments), *year, *month);
    if (!status.Ok()) {
        std::fprintf(stderr, "velmarl: %s\n", MonthFileMessage(status).c_str());
        return 1;
    }
    RokuyoLabels labels;
    FillShownRokuyo(*year, *month, model.Days, ReadRokuyoAllYears(), labels);
    std::string out;
    for (int d = 1; d <= model.Days; ++d) {
        std::string date = DateCellText(*year, *month, d, labels[d]);
        const std::size_t crlf = date.find("\r\n");
        date.replace(crlf, 2, " ");
        out += date + "\t" + OneLine(EntryCellText(model.DayText[d])) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

std::optional<int> RunCommandLine(int argc, const char *const *argv) {
    const CommandLineMode *mode = nullptr;
    ModeArguments arguments;
    // Further options as given, checked against the mode once it is known.
    std::map<std::string, std::string, std::less<>> options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (const CommandLineMode *named = FindMode(arg);
            named && (hasValue || !named->TakesValue)) {
            if (mode && mode != named)
                return Usage(std::string(mode->Name) + " と " + std::string(named->Name) +
                             " は一緒に指定できません");
            mode = named;
            if (named->TakesValue)
                arguments.Value = argv[++i];
        } else if (arg == kNowOption && hasValue) {
            const std::optional<LocalDateTime> now = platform::ParseClockText(argv[++i]);
            if (!now)
                return Usage("日時は \"年/月/日 時:分\" の形で指定してください: " +
                             std::string(argv[i]));
            platform::SetClock(*now, true);
        } else if (const std::string taking = ModesTaking(arg); !taking.empty() && hasValue) {
            options[std::string(arg)] = argv[++i];
        } else {
            return Usage("分からない引数です: " + std::string(arg));
        }
    }
    for (const auto &[option, value] : options) {
        if (!mode || !TakesOption(*mode, option))
            return Usage(option + " は " + ModesTaking(option) + " と一緒に指定してください");
    }
    if (!mode)
        return std::nullopt;
    arguments.Options = std::move(options);
    return mode->Run(arguments);
}

} // namespace velmarl
