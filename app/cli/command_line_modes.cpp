/*
 * Runs one command-line mode and turns its outcome into an exit status. RunCommandLine reads the
 * arguments against the mode table, sets the clock if asked and hands over to RunMode, which picks
 * the function by the mode's Id. Modes that work on the diary get their directory from
 * ModeDataPath. Problems go to stderr, so that what a mode prints on stdout can be piped on its
 * own.
 */
#include "app/cli/command_line_modes.h"

#include <algorithm>
#include <cstdio>

#include "app/cli/command_line.h"
#include "app/cli/diary_commands.h"
#include "app/cli/program_modules.h"
#include "app/model/calendar_option_values.h"
#include "app/model/month_file.h"
#include "app/model/rokuyo.h"
#include "app/model/startup.h"
#include "app/print/diary_print.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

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
    // Buffered output may fail only when it is flushed, so the flush decides the exit status.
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
        // Only the pair is rewritten: a CR at the very end, or one without an LF after it, is
        // copied unchanged, and so is a lone LF.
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
    // The message does not end the run: the mode goes on with the path StartupDataPath gives.
    if (!configured.empty() && !platform::IsDirectory(configured))
        std::fprintf(stderr, "velmarl: 設定されている日記のフォルダー %s が見つかりません。\n",
                     configured.c_str());
    return StartupDataPath();
}

} // namespace

int RunMode(const CommandLineMode &mode, const ModeArguments &a) {
    // Every mode has its case: a mode added to the table without one does not build.
    switch (mode.Id) {
    case ModeId::PrintMonth:
        return PrintMonth(a);
    case ModeId::PrintPdf:
        return PrintPdf(a);
    case ModeId::Search:
        return SearchCommand(a.Value, ModeDataPath(a));
    case ModeId::ExportIcs:
        return ExportIcsCommand(a.Value, ModeDataPath(a));
    case ModeId::ExportText:
        return ExportTextCommand(a.Value, ModeDataPath(a));
    case ModeId::ImportIcs:
        return ImportIcsCommand(a.Value, ModeDataPath(a));
    case ModeId::Sync:
        return RunSyncModule(ModeDataPath(a));
    case ModeId::Help:
        return Help(a);
    case ModeId::Version:
        return Version(a);
    }
    // Each case returns, so this is reached only by an Id that holds none of the enumerators.
    return kUsageExit;
}

int PrintMonth(const ModeArguments &arguments) {
    const Result<YearMonth, YearMonthFault> read = ReadYearMonthValue(arguments.Value);
    // A value of the wrong form gets the usage text as well; one that is merely out of range gets
    // its message alone. Both exit with kUsageExit, before the data directory is looked up.
    if (read.Why() == YearMonthFault::Malformed)
        return Usage(read.Message());
    if (!read.Ok()) {
        std::fprintf(stderr, "velmarl: %s\n", read.Message().c_str());
        return kUsageExit;
    }
    const YearMonth value = read.Value();
    MonthFile model;
    const MonthFileStatus status =
        LoadMonthFile(model, ModeDataPath(arguments), value.Year, value.Month);
    if (!status.Ok()) {
        std::fprintf(stderr, "velmarl: %s\n", status.Message().c_str());
        return 1;
    }
    RokuyoLabels labels;
    FillShownRokuyo(value.Year, value.Month, model.Days, ReadRokuyoAllYears(), labels);
    std::string out;
    // labels and DayText are indexed by the day number itself, from 1 to Days.
    for (int d = 1; d <= model.Days; ++d) {
        std::string date = DateCellText(value.Year, value.Month, d, labels[d]);
        // Joins the two lines of the date cell with a space, to keep the day on one output line.
        // This relies on DateCellText putting a CR LF in its text: without one, crlf would be npos
        // and replace would throw std::out_of_range.
        const std::size_t crlf = date.find("\r\n");
        date.replace(crlf, 2, " ");
        out += date + "\t" + OneLine(EntryCellText(model.DayText[d])) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int PrintPdf(const ModeArguments &arguments) {
    if (arguments.Value.empty())
        return Usage("書き出す PDF ファイルを指定してください");
    const LocalDateTime now = platform::CurrentLocalTime();
    platform::print::PrintChoice choice;
    // Both ends start at the current month, which stays when neither --from nor --to is given.
    choice.FromYear = choice.ToYear = now.Year;
    choice.FromMonth = choice.ToMonth = now.Month;
    const std::string *from = arguments.Option(kFromOption);
    const std::string *to = arguments.Option(kToOption);
    // With --from 2024/3 alone, given equals from and to is null, so both ends become 2024/3. With
    // both options, the first round sets only the From fields and the second only the To fields.
    // The order of the two ends is not checked here.
    for (const std::string *given : {from, to}) {
        if (given == nullptr)
            continue;
        const Result<YearMonth, YearMonthFault> read = ReadYearMonthValue(*given);
        if (!read.Ok())
            return Usage(read.Message());
        const YearMonth value = read.Value();
        // One end given: a range of that month alone.
        if (given == from || from == nullptr)
            choice.FromYear = value.Year, choice.FromMonth = value.Month;
        if (given == to || to == nullptr)
            choice.ToYear = value.Year, choice.ToMonth = value.Month;
    }
    if (const std::string *paper = arguments.Option(kPaperOption)) {
        if (*paper == "a4")
            choice.PaperSize = platform::print::Paper::A4;
        else if (*paper == "b5")
            choice.PaperSize = platform::print::Paper::B5;
        else
            return Usage("用紙は a4 か b5 で指定してください: " + *paper);
    }
    // Gets the same now that chose the default month, so the two cannot fall on different sides of
    // midnight.
    const Result<platform::print::PrintDocument> document =
        DiaryPrintDocument(ModeDataPath(arguments), nullptr, choice, StoredPrintOptions(), now);
    if (!document.Ok()) {
        std::fprintf(stderr, "velmarl: %s\n", document.Message().c_str());
        return kUsageExit;
    }
    // The platform's own convention: "" when written.
    if (const std::string problem = platform::print::WritePdf(document.Value(), arguments.Value);
        !problem.empty()) {
        std::fprintf(stderr, "velmarl: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}

std::optional<int> RunCommandLine(int argc, const char *const *argv) {
    // Skips the program's name. With argc 0 the min keeps the start at argv, so the range is empty
    // instead of starting past its end; with argc 3 it holds argv[1] and argv[2].
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const Result<CommandLine> read = ReadCommandLine(arguments, CommandLineModes());
    if (!read.Ok())
        return Usage(read.Message());
    const CommandLine &line = read.Value();
    // Must come before RunMode, since a mode may ask for the time, as PrintPdf does for its
    // default month. It also applies when no mode is named.
    if (line.Now)
        platform::SetClock(*line.Now, true);
    if (!line.Mode)
        return std::nullopt;
    return RunMode(*line.Mode, line.Arguments);
}

} // namespace velmarl
